#pragma once

#include <QPointer>
#include <QSlider>

class PlayerControl;

// The position slider of a player control's clip: follows its position and length, and
// seeks where the user lets go of it. Disabled while nothing seekable is open.
class PositionSlider : public QSlider {
    Q_OBJECT
public:
    explicit PositionSlider(QWidget* parent = nullptr);

    // Follows the clip of control; none: shows nothing open.
    void setPlayer(PlayerControl* control);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void follow();
    void seekToHandle();

    QPointer<PlayerControl> player;
};
