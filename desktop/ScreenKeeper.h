#pragma once

#include <optional>

// Keeps the screen from blanking while a clip plays.
class ScreenKeeper {
public:
    virtual ~ScreenKeeper() = default;
    // Asks the desktop to keep the screen on, or lets it go again; repeating a wish is harmless.
    virtual void keepScreenOn(bool on) = 0;
};

// Whether the screen should be kept on in a play state (PlayState): on while
// playing, off when paused or stopped; none for transitional states, which keep the wish.
std::optional<bool> screenKeptOnFor(int playState);
