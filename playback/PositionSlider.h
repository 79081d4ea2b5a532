#pragma once

#include <QPointer>
#include <QSlider>

class PlayerControl;

// The position slider of the clip of one console: follows its position and length, and
// seeks where the user lets go of it. Disabled while nothing seekable is open.
class PositionSlider : public QSlider {
    Q_OBJECT
public:
    explicit PositionSlider(QWidget* parent = nullptr);

    // Follows the player control holding this console name.
    void setConsole(const QString& name);
    QString console() const { return consoleName; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void follow();
    void seekToHandle();

    QString consoleName;
    QPointer<PlayerControl> player;
};
