#pragma once

// Suspends the X server's screen saver (and its display power saving) for this program's
// X connection, or lets it run again. The server ends a suspension by itself when the
// connection closes, so a crash leaves nothing behind. Returns false without an X display
// or without the server's screen-saver extension.
bool suspendXScreenSaver(bool suspend);
