#pragma once

#include <QLabel>
#include <QPointer>

class PlayerControl;

// The status line of a player control's clip: play state and time, e.g. "再生中  0:12 / 3:45".
class StatusBar : public QLabel {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    // Follows the clip of control; none: shows nothing open.
    void setPlayer(PlayerControl* control);

private:
    void follow();

    QPointer<PlayerControl> player;
};
