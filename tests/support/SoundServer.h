#pragma once

#include <ostream>

// The default sink of the sound server, seen and set with its own tool (pactl), so the
// mixer is checked from outside the program.
namespace testing_support {

struct SinkState {
    long left = -1; // raw volume, 65536 is 100 %
    long right = -1;
    bool muted = false;
    bool operator==(const SinkState&) const = default;
};

bool soundServerReachable();
SinkState sinkState();
void setSink(const SinkState& state);

inline std::ostream& operator<<(std::ostream& out, const SinkState& s) {
    return out << s.left << "/" << s.right << (s.muted ? " muted" : "");
}

} // namespace testing_support
