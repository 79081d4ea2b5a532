/*
 * Reduces the engine's flags to one play state, and tells from such a state whether the clip can
 * be sought.
 */
#include "playback/PlayStateRule.h"

#include "playback/PlayState.h"

int playStateFor(const EngineFlags& flags) {
    if (!flags.open)
        return flags.queued || flags.starting ? PlayState::Contacting : PlayState::Stopped;
    // The first match wins: paused and buffering together give Paused.
    if (flags.seeking)
        return PlayState::Seeking;
    if (flags.paused)
        return PlayState::Paused;
    return flags.buffering ? PlayState::Buffering : PlayState::Playing;
}

bool canSeekNow(int playState, bool cannotSeek, int lengthMs) {
    const bool open = playState != PlayState::Stopped && playState != PlayState::Contacting;
    return open && !cannotSeek && lengthMs > 0;
}
