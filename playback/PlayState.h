#pragma once

// The player's play states as the window sees them, carried as int by
// PlayerControl::getPlayState and playStateChange; the values in between are transitional.
namespace PlayState {
enum : int {
    Stopped = 0,
    Contacting = 1,
    Buffering = 2,
    Playing = 3,
    Paused = 4,
    Seeking = 5,
};
} // namespace PlayState
