/*
 * Pins the status line's text: clip times in milliseconds, and the state word with position and
 * length behind it.
 */
#include "playback/StatusText.h"
#include "playback/PlayState.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusText, ClipTimes) {
    const std::vector<std::pair<int, QString>> cases = {
        {0, "0:00"},
        {999, "0:00"},
        {1000, "0:01"},
        {12'345, "0:12"},
        {59'999, "0:59"},
        {60'000, "1:00"},
        {225'000, "3:45"},
        {3'599'999, "59:59"},
        {3'600'000, "1:00:00"},
        {3'725'000, "1:02:05"},
        {36'061'000, "10:01:01"},
        {-5, "0:00"},
    };
    // Part seconds are dropped, not rounded, and hours appear from 3,600,000 ms on: 3,725,000 ms
    // is 3725 s, so "1:02:05". A negative time counts as zero.
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(clipTimeText(ms), text) << ms;
}

TEST(StatusText, Lines) {
    struct Case {
        int state;
        int position;
        int length;
        QString text;
    };
    const std::vector<Case> cases = {
        {PlayState::Playing, 12'000, 225'000, "再生中  0:12 / 3:45"},
        {PlayState::Paused, 61'500, 225'000, "一時停止  1:01 / 3:45"},
        {PlayState::Buffering, 0, 3'000, "バッファ中  0:00 / 0:03"},
        {PlayState::Seeking, 3'700'000, 7'200'000, "シーク中  1:01:40 / 2:00:00"},
        {PlayState::Stopped, 0, 3'000, "停止"},
        {PlayState::Contacting, 0, 0, "接続中"},
        {PlayState::Playing, 42'000, 0, "再生中  0:42"}, // a stream of unknown length
        {17, 5'000, 10'000, "0:05 / 0:10"},
    };
    // Stopped and Contacting show their word alone. A length of 0 drops the part after the slash,
    // and an unknown state such as 17 drops only the word.
    for (const Case& c : cases)
        EXPECT_EQ(statusText(c.state, c.position, c.length), c.text) << c.text.toStdString();
}

} // namespace
