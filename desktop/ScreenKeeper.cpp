/*
 * Sorts play states into on, off or no answer; unlisted values also give no answer.
 */
#include "desktop/ScreenKeeper.h"

#include "playback/PlayState.h"

std::optional<bool> screenKeptOnFor(int playState) {
    switch (playState) {
    case PlayState::Playing:
        return true;
    case PlayState::Stopped:
    case PlayState::Paused:
        return false;
    default:
        return std::nullopt;
    }
}
