#include "playback/PlayStateRule.h"

#include "playback/PlayerControl.h"

int playStateFor(const EngineFlags& flags) {
    if (!flags.open)
        return flags.queued || flags.starting ? PlayerControl::Contacting : PlayerControl::Stopped;
    if (flags.seeking)
        return PlayerControl::Seeking;
    if (flags.paused)
        return PlayerControl::Paused;
    return flags.buffering ? PlayerControl::Buffering : PlayerControl::Playing;
}

bool canSeekNow(int playState, bool cannotSeek, int lengthMs) {
    const bool open = playState != PlayerControl::Stopped && playState != PlayerControl::Contacting;
    return open && !cannotSeek && lengthMs > 0;
}
