/*
 * Covers the rules behind the transport controls: what follows the end of a clip, where previous
 * and next lead, which buttons and play/pause action fit a play state, and how the repeat commands
 * change the repeat state. The title line and the split of a clip's address are checked here as
 * well. These are functions of plain values, so the tests compare results with table rows and need
 * no player or window, and no row depends on the one before it.
 */
#include "playback/TransportPolicy.h"

#include <gtest/gtest.h>

namespace {

using A = ClipEndAction;
using enum Repeat;

// The order of the rules matters: a list switch or a requested stop wins over any repeat mode,
// then repeat one replays without looking at the list, and only then does repeat all look at the
// item count and index.
TEST(ClipEndPolicy, FirstMatchingRowDecides) {
    struct Case {
        const char* what;
        ClipEndState state;
        ClipEndDecision decision;
    };
    // listSwitch, stopRequested, repeatMode, items, listIndex, rep
    const std::vector<Case> cases = {
        {"own switch", {true, false, All, 5, 1, false}, {A::ApplyZoom}},
        {"own switch beats repeat one", {true, false, One, 5, 1, false}, {A::ApplyZoom}},
        {"stopped", {false, true, All, 5, 1, false}, {A::ApplyZoom}},
        {"stopped during repeat one", {false, true, One, 5, 1, false}, {A::ApplyZoom}},
        {"repeat one", {false, false, One, 5, 4, true}, {A::ReplaySame}},
        {"repeat one, empty list", {false, false, One, 0, 0, false}, {A::ReplaySame}},
        {"repeat all, next", {false, false, All, 5, 1, false}, {A::SwitchTo, 2}},
        {"repeat all, to the last", {false, false, All, 5, 3, true}, {A::SwitchTo, 4}},
        {"repeat all wraps", {false, false, All, 5, 4, false}, {A::SwitchTo, 0}},
        {"repeat all ends at the last", {false, false, All, 5, 4, true}, {A::EndQuietly}},
        {"repeat all, stale index wraps", {false, false, All, 3, 9, false}, {A::SwitchTo, 0}},
        {"repeat all, stale index ends", {false, false, All, 3, 9, true}, {A::EndQuietly}},
        {"repeat all, one item", {false, false, All, 1, 0, true}, {A::ReplaySame}},
        {"repeat all, one item, stale index", {false, false, All, 1, 6, false}, {A::ReplaySame}},
        {"repeat all, empty list", {false, false, All, 0, 3, false}, {A::EndQuietly}},
        {"repeat off", {false, false, Off, 5, 1, false}, {A::ApplyZoom}},
    };
    // With repeat all, index 3 of 5 goes on to 4. From index 4, or from a stale index past the
    // end, rep decides: false starts again at 0, true ends quietly. A list of one replays its clip
    // whatever rep and the index say.
    for (const Case& c : cases) {
        const ClipEndDecision got = clipEndPolicy(c.state);
        EXPECT_EQ(got.action, c.decision.action) << c.what;
        // Rows that name only an action compare the item with its default, so a stray item beside
        // ApplyZoom, ReplaySame or EndQuietly fails too.
        EXPECT_EQ(got.item, c.decision.item) << c.what;
    }
}

TEST(PreviousNext, WrapOnlyWhenAskedAndStayInsideTheList) {
    struct Case {
        int listIndex;
        int items;
        bool wrap;
        std::optional<int> previous;
        std::optional<int> next;
    };
    const std::optional<int> none;
    const std::vector<Case> cases = {
        {2, 5, false, 1, 3},
        {2, 5, true, 1, 3},
        {0, 5, false, none, 1},
        {0, 5, true, 4, 1},
        {4, 5, false, 3, none},
        {4, 5, true, 3, 0},
        {0, 1, false, none, none},
        {0, 1, true, 0, 0},
        {0, 0, false, none, none},
        {0, 0, true, none, none},
        // ListIndex left from an earlier, longer folder.
        {7, 3, false, none, none},
        {7, 3, true, none, 0},
        {3, 3, false, 2, none},
        {5, 0, true, none, none},
    };
    // Wrapping only joins the two ends of the list. A stale index 7 in a list of 3 wraps forward
    // to 0 but has no previous item, since 6 is not in the list either; a stale 3 still has 2
    // before it. An empty list gives nothing, even with wrap.
    for (const Case& c : cases) {
        EXPECT_EQ(previousItem(c.listIndex, c.items, c.wrap), c.previous)
            << c.listIndex << "/" << c.items << " wrap " << c.wrap;
        EXPECT_EQ(nextItem(c.listIndex, c.items, c.wrap), c.next)
            << c.listIndex << "/" << c.items << " wrap " << c.wrap;
    }
}

TEST(PlayState, ButtonsAndPlayPause) {
    struct Case {
        int state;
        std::optional<TransportButtons> buttons;
        PlayPauseAction playPause;
    };
    const std::vector<Case> cases = {
        {0, TransportButtons{true, false, false}, PlayPauseAction::Play},
        {1, std::nullopt, PlayPauseAction::Nothing},
        {2, std::nullopt, PlayPauseAction::Nothing},
        {3, TransportButtons{false, true, true}, PlayPauseAction::Pause},
        {4, TransportButtons{true, false, true}, PlayPauseAction::Play},
        {5, std::nullopt, PlayPauseAction::Nothing},
        {-1, std::nullopt, PlayPauseAction::Nothing},
    };
    // States without a button set give std::nullopt, which differs from a set with its buttons
    // off, and they go with Nothing. States 0 and 4 both lead to Play and differ only in the third
    // button flag.
    for (const Case& c : cases) {
        EXPECT_EQ(buttonsForPlayState(c.state), c.buttons) << c.state;
        EXPECT_EQ(playPauseAction(c.state), c.playPause) << c.state;
    }
}

TEST(RepeatCommands, CheckMarksDecideAndTheOtherModeGoesOff) {
    // After the mode come the check marks of repeat one and repeat all, then their toggle buttons
    // in the same order.
    const RepeatState off{Off, false, false, false, false};
    const RepeatState one{One, true, false, true, false};
    const RepeatState all{All, false, true, false, true};
    EXPECT_EQ(repeatOneCommand(off), one);
    EXPECT_EQ(repeatOneCommand(one), off);
    EXPECT_EQ(repeatOneCommand(all), one);
    EXPECT_EQ(repeatAllCommand(off), all);
    EXPECT_EQ(repeatAllCommand(all), off);
    EXPECT_EQ(repeatAllCommand(one), all);
    // A toggle button out of step with its menu item: the check mark still decides.
    const RepeatState buttonAlreadyDown{Off, false, false, true, false};
    EXPECT_EQ(repeatOneCommand(buttonAlreadyDown), one);
    // Turning one mode off leaves the other item's mark and button alone.
    const RepeatState bothMarked{All, true, true, true, true};
    // The mode becomes Off although All was in force, because the command looks only at its own
    // check mark.
    EXPECT_EQ(repeatOneCommand(bothMarked), (RepeatState{Off, false, true, false, true}));
}

TEST(TitleLine, FullWidthBracketsAroundTheFileName) {
    // A clip without a title gets a placeholder and two wide spaces; with a title it is one wide
    // space and one plain one.
    EXPECT_EQ(titleLine("", "a.rm"), QString::fromUtf8("nonTitle\u3000\u3000（a.rm）"));
    EXPECT_EQ(titleLine("Pelmor Test Clip", "qcif.rm"),
              QString::fromUtf8("Pelmor Test Clip\u3000 （qcif.rm）"));
    // The same title once more as bytes, because a wide space and a plain one are hard to tell
    // apart in source text.
    EXPECT_EQ(titleLine("Pelmor Test Clip", "qcif.rm").toUtf8(),
              QByteArray("Pelmor Test Clip\xe3\x80\x80 \xef\xbc\x88qcif.rm\xef\xbc\x89"));
}

TEST(SplitClipUrl, FolderAndNameOfLocalPathsAndUrls) {
    struct Case {
        QString url;
        ClipLocation location;
    };
    const std::vector<Case> cases = {
        {"/home/u/clips/a.rm", {"/home/u/clips/", "a.rm"}},
        {"/home/u/clips/time 12:30.rm", {"/home/u/clips/", "time 12:30.rm"}},
        {"/a.rm", {"/", "a.rm"}},
        {"a.rm", {"", "a.rm"}},
        {"/home/u/clips/", {"/home/u/clips/", ""}},
        {"/home/u/曲/歌.mp3", {"/home/u/曲/", "歌.mp3"}},
        {"file:///home/u/a.rm", {"/home/u/", "a.rm"}},
        {"http://example.com/live/a.rm", {"http:", "//example.com/live/a.rm"}},
        {"http://example.com:8080/a.rm", {"http://example.com:", "8080/a.rm"}},
        {"HTTP://example.com/a.ram", {"HTTP:", "//example.com/a.ram"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitClipUrl(c.url), c.location) << c.url.toStdString();
}

} // namespace
