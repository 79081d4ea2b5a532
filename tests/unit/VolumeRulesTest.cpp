/*
 * Checks the arithmetic that carries one volume between its scales: levels up to 65535, percent,
 * the knob's position in pixels and the range of a mixer element. The conversions round, so the
 * tests sit on the borders where a result changes and on round trips that must come back
 * unchanged. Key steps and the choice of the mixer line by name are covered too.
 */
#include "volume/VolumeRules.h"

#include <gtest/gtest.h>

namespace {

TEST(VolumeRules, PercentAndLevelRoundHalfUp) {
    struct Case {
        int level;
        int percent;
    };
    // The border to 1 percent lies between 327 (0.499) and 328 (0.5005), the one to 100 between
    // 65207 and 65208. Levels out of range are clamped.
    const Case percents[] = {{0, 0},       {327, 0},     {328, 1},    {32767, 50}, {32768, 50},
                             {65535, 100}, {65208, 100}, {65207, 99}, {-5, 0},     {70000, 100}};
    for (const Case& c : percents)
        EXPECT_EQ(percentOfLevel(c.level), c.percent) << c.level;

    // Exact halves (p = 10, 30, 50, 70, 90) go up.
    const Case levels[] = {{0, 0},       {655, 1},    {6554, 10},  {19661, 30},
                           {32768, 50},  {45875, 70}, {58982, 90}, {24248, 37},
                           {65535, 100}, {0, -3},     {65535, 120}};
    for (const Case& c : levels)
        EXPECT_EQ(levelOfPercent(c.percent), c.level) << c.percent;

    // One percent is about 655 levels wide, so rounding to a whole level cannot push it into its
    // neighbour.
    for (int p = 0; p <= 100; ++p)
        EXPECT_EQ(percentOfLevel(levelOfPercent(p)), p);
}

TEST(VolumeRules, KnobFollowsThePointerInsideTheBandOnly) {
    const int window = 300; // the window's outer left edge on the screen
    struct Case {
        int pointer;
        std::optional<int> knob;
    };
    // The knob's left edge is the pointer less the window's edge less 55: 429 - 300 - 55 = 74. Its
    // travel is 0 to 200, and a pointer outside gives no position instead of the nearest end.
    const Case cases[] = {{window + 54, std::nullopt}, {window + 55, 0},
                          {window + 129, 74},          {window + 130, 75},
                          {window + 255, 200},         {window + 256, std::nullopt},
                          {window - 400, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(knobLeftForPointer(c.pointer, window), c.knob) << c.pointer;

    // Two pixels make one percent, and the odd pixel is cut off here, not rounded: 75 gives 37.
    EXPECT_EQ(percentOfKnobLeft(74), 37);
    EXPECT_EQ(percentOfKnobLeft(75), 37);
    EXPECT_EQ(knobLeftOfPercent(50), 100);
}

TEST(VolumeRules, KeyStepsStopAtTheEnds) {
    struct Case {
        int percent;
        bool up;
        std::optional<int> next;
    };
    const Case cases[] = {{50, true, 51},  {99, true, 100}, {100, true, std::nullopt},
                          {50, false, 49}, {1, false, 0},   {0, false, std::nullopt}};
    // At either end the step gives no value, not the old one again, so a caller can tell that
    // nothing changes.
    for (const Case& c : cases)
        EXPECT_EQ(volumeKeyStep(c.percent, c.up), c.next) << c.percent << " " << c.up;
}

TEST(VolumeRules, WaveLineByNameThenPcmThenMaster) {
    struct Case {
        QStringList names;
        int line;
    };
    const Case cases[] = {
        {{"Volume Control", "Wave", "SW Synth", "CD Audio"}, 1},
        {{"Master", "WAVE Out", "wav2"}, 1},        // any letter case, first match
        {{"Master", "Headphone", "PCM", "Mic"}, 2}, // an ALSA card
        {{"Front", "Master"}, 1},                   // a sound server's volume
        {{"Master", "pcm"}, 1},
        {{"Speaker", "Mic"}, 0},
        {{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findWaveLine(c.names), c.line) << c.names.join(",").toStdString();
}

TEST(VolumeRules, ElementValuesScaleAndComeBack) {
    struct Case {
        int level;
        long min, max, value;
    };
    const Case cases[] = {
        {32768, 0, 65536, 32769}, {65535, 0, 65536, 65536}, {0, 0, 65536, 0}, {32768, 0, 31, 16},
        {65535, -20, 11, 11},     {0, -20, 11, -20},        {100, 5, 5, 5}};
    // 32768 on 0 to 31 is 15.5002, hence 16. Where min equals max the result is that one value,
    // with no division by the empty range.
    for (const Case& c : cases)
        EXPECT_EQ(elementValueOfLevel(c.level, c.min, c.max), c.value) << c.level << " " << c.max;

    EXPECT_EQ(levelOfElementValue(32769, 0, 65536), 32768);
    EXPECT_EQ(levelOfElementValue(16, 0, 31), 33825);
    EXPECT_EQ(levelOfElementValue(99, 0, 31), 65535); // out of range: clamped
    EXPECT_EQ(levelOfElementValue(3, 5, 5), 0);

    // A range at least as fine as the levels gives every level back.
    for (const long max : {65535L, 65536L, 100000L, 1L << 20}) {
        for (int level = 0; level <= MaxLevel; ++level) {
            const long value = elementValueOfLevel(level, 0, max);
            // An assert, so that a broken conversion stops at its first level and does not report
            // thousands.
            ASSERT_EQ(levelOfElementValue(value, 0, max), level) << max;
        }
    }
    // A coarse range still shows every percent it can hold the same way twice.
    for (int p = 0; p <= 100; ++p) {
        const long value = elementValueOfLevel(levelOfPercent(p), 0, 31);
        const int back = levelOfElementValue(value, 0, 31);
        // The level itself may move, the element's value may not: 50 percent is level 32768,
        // stored as 16, read back as 33825, which is stored as 16 again.
        EXPECT_EQ(elementValueOfLevel(back, 0, 31), value) << p;
    }
}

} // namespace
