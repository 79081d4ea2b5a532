#include "desktop/ScreenKeeper.h"

#include "playback/PlayerControl.h"

std::optional<bool> screenKeptOnFor(int playState) {
    switch (playState) {
    case PlayerControl::Playing:
        return true;
    case PlayerControl::Stopped:
    case PlayerControl::Paused:
        return false;
    default:
        return std::nullopt;
    }
}
