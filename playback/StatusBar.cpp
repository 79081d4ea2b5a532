#include "playback/StatusBar.h"

#include "playback/PlayerControl.h"
#include "playback/StatusText.h"

StatusBar::StatusBar(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setContentsMargins(4, 0, 4, 0);
    follow();
}

void StatusBar::setConsole(const QString& name) {
    if (player)
        disconnect(player, nullptr, this, nullptr);
    consoleName = name;
    player = PlayerConsole::find(name);
    if (player) {
        connect(player, &PlayerControl::positionChanged, this, &StatusBar::follow);
        connect(player, &PlayerControl::lengthChanged, this, &StatusBar::follow);
        connect(player, &PlayerControl::playStateChange, this, &StatusBar::follow);
        // A dying control can answer nothing more.
        connect(player, &QObject::destroyed, this, [this] {
            player = nullptr;
            follow();
        });
    }
    follow();
}

void StatusBar::follow() {
    if (!player) {
        setText(statusText(PlayerControl::Stopped, 0, 0));
        return;
    }
    setText(statusText(player->getPlayState(), player->getPosition(), player->getLength()));
}
