/*
 * Pure integer arithmetic and name matching for the volume slider, with no state. Levels,
 * percents, knob positions and element values are converted through one shared rounding helper, so
 * both directions round alike.
 */
#include "volume/VolumeRules.h"

#include <algorithm>

namespace {

// floor(numerator / denominator + 1/2) for numerator >= 0 and denominator > 0, exactly.
long long roundedHalfUp(long long numerator, long long denominator) {
    // Doubling both terms keeps the half in integers: 50 percent is 3276750 / 100, so 6553600 /
    // 200 gives 32768.
    return (2 * numerator + denominator) / (2 * denominator);
}

} // namespace

int clampLevel(long long level) {
    return static_cast<int>(std::clamp<long long>(level, 0, MaxLevel));
}

int percentOfLevel(int level) {
    return static_cast<int>(roundedHalfUp(100LL * clampLevel(level), MaxLevel));
}

int levelOfPercent(int percent) {
    return static_cast<int>(roundedHalfUp(1LL * std::clamp(percent, 0, 100) * MaxLevel, 100));
}

int knobLeftOfPercent(int percent) {
    return 2 * percent;
}

int percentOfKnobLeft(int knobLeft) {
    return knobLeft / 2;
}

std::optional<int> knobLeftForPointer(int pointerX, int windowLeft) {
    // Both bounds are exclusive: offsets 55 to 255 give knob positions 0 to 200.
    if (windowLeft + 54 < pointerX && pointerX < windowLeft + 256)
        return pointerX - windowLeft - 55;
    return std::nullopt;
}

std::optional<int> volumeKeyStep(int percent, bool up) {
    if (up)
        return percent < 100 ? std::optional(percent + 1) : std::nullopt;
    return percent > 0 ? std::optional(percent - 1) : std::nullopt;
}

int findWaveLine(const QStringList& lineNames) {
    for (int i = 0; i < lineNames.size(); ++i) {
        if (lineNames[i].contains(u"wav", Qt::CaseInsensitive))
            return i;
    }
    // The outer loop runs over names, so "PCM" wins even when "Master" comes earlier in the list.
    for (const char16_t* fallback : {u"PCM", u"Master"}) {
        for (int i = 0; i < lineNames.size(); ++i) {
            if (lineNames[i].compare(fallback, Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    return 0;
}

long elementValueOfLevel(int level, long min, long max) {
    if (max <= min)
        return min;
    return min + static_cast<long>(roundedHalfUp(1LL * clampLevel(level) * (max - min), MaxLevel));
}

int levelOfElementValue(long value, long min, long max) {
    // An empty range has no scale, and its zero width would be a divisor below.
    if (max <= min)
        return 0;
    const long long steps = std::clamp(value, min, max) - min;
    return clampLevel(roundedHalfUp(steps * MaxLevel, max - min));
}
