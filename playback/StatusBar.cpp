/*
 * Keeps a label on a player's state and times: setPlayer hands follow to followPlayer as the
 * callback, and follow rebuilds the whole line.
 */
#include "playback/StatusBar.h"

#include "playback/PlayerControl.h"
#include "playback/StatusText.h"

StatusBar::StatusBar(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setContentsMargins(4, 0, 4, 0);
    follow();
}

void StatusBar::setPlayer(PlayerControl* control) {
    followPlayer(control, this, player, [this] { follow(); });
}

void StatusBar::follow() {
    // A QPointer turns null when its object is destroyed, so this covers a deleted player too.
    if (!player) {
        setText(statusText(PlayState::Stopped, 0, 0));
        return;
    }
    setText(statusText(player->getPlayState(), player->getPosition(), player->getLength()));
}
