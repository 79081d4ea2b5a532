#pragma once

// Asks the X server to send a held key as repeated presses and one release when it is really
// let go (XKB's detectable auto-repeat), instead of a release and a press for every repeat.
// Qt pairs those by looking at what it has already read; on a busy machine the press is often
// not there yet, and the release then looks real. False where the window system has no such
// thing (not X, or a server without XKB): keys then come as it sends them.
bool useDetectableAutoRepeat();
