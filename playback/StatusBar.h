#pragma once

#include <QLabel>
#include <QPointer>

class PlayerControl;

// The status line of the clip of one console: play state and time, e.g. "再生中  0:12 / 3:45".
class StatusBar : public QLabel {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    // Follows the player control holding this console name.
    void setConsole(const QString& name);
    QString console() const { return consoleName; }

private:
    void follow();

    QString consoleName;
    QPointer<PlayerControl> player;
};
