#pragma once

#include <QString>

// A clip time as the status bar shows it: m:ss, or h:mm:ss from an hour on.
QString clipTimeText(int ms);

// The status bar line for a play state, position and length, e.g. "再生中  0:12 / 3:45".
// Stopped and contacting show the state alone; an unknown length shows the position only.
QString statusText(int playState, int positionMs, int lengthMs);
