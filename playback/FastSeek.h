#pragma once

// Winding at 5 or 20 times speed: a step every 100 ms of 500 or 2000 ms.
inline constexpr int NormalWindStep = 500;
inline constexpr int FastWindStep = 2000;

inline int windStep(bool ctrlDown, bool fastWind) {
    return ctrlDown || fastWind ? FastWindStep : NormalWindStep;
}

// The next position rewinding from position: never before the start.
inline int rewindTarget(int position, int step) {
    return position > step ? position - step : 0;
}

// The next position winding forward from position: never past limit, the length taken
// when winding started.
inline int forwardTarget(int position, int limit, int step) {
    return position < limit - step ? position + step : limit;
}
