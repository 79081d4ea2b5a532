#pragma once

// What the engine has reported about the current clip.
struct EngineFlags {
    bool queued = false;   // entries handed to the engine that have not started yet
    bool starting = false; // an entry is being opened
    bool open = false;     // the clip is open
    bool paused = false;
    bool buffering = false; // waiting for the network cache
    bool seeking = false;   // a seek has not shown its first frame yet
};

// The control's play state (PlayState) for those flags.
int playStateFor(const EngineFlags& flags);

// Whether the open clip can be sought now: it is open, the engine can seek in it and its
// length is known.
bool canSeekNow(int playState, bool cannotSeek, int lengthMs);
