#pragma once

#include <QStringList>
#include <optional>

// Mixer levels run from 0 to 65535 per channel; the slider shows them in percent.
constexpr int MaxLevel = 65535;
// The knob's left edge inside the track: twice the percent, so 0 to 200.
constexpr int MaxKnobLeft = 200;

int clampLevel(long long level);

// Percent of a level, rounded half up.
int percentOfLevel(int level);
// Level of a percent, rounded half up: percentOfLevel(levelOfPercent(p)) == p for 0..100.
int levelOfPercent(int percent);

int knobLeftOfPercent(int percent);
// The percent a knob position stands for (remainder dropped).
int percentOfKnobLeft(int knobLeft);

// Where a drag puts the knob for a pointer at screen x, with the window's outer left edge
// at windowLeft; nothing when the pointer is outside the band the track covers.
std::optional<int> knobLeftForPointer(int pointerX, int windowLeft);

// One volume-key step from percent p: one up or down, nothing at the end of the range.
std::optional<int> volumeKeyStep(int percent, bool up);

// The wave line among a destination's lines: the first whose name holds "wav" in any
// letter case. ALSA mixers have no such line: there the wave output is "PCM", or
// "Master" where a sound server offers only its own volume. Line 0 when none fits.
int findWaveLine(const QStringList& lineNames);

// A level on a mixer element whose own range is min..max, and back, scaled linearly and
// rounded half up. For ranges of at least 65535 steps the way back gives every level again.
long elementValueOfLevel(int level, long min, long max);
int levelOfElementValue(long value, long min, long max);
