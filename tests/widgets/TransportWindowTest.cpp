/*
 * Runs the window's playback commands against a fake player that records what it is told, and
 * checks the folder list, repeat marks, buttons and message boxes. Commands such as next set a
 * Source on the player; openClip, closeClip, changeState and fail then play the events the player
 * would send back. Each test gets a window from SetUp, and those that need other settings write
 * the ini file and start again. Error boxes come through the event loop after the event that
 * caused them, so tests wait for them instead of looking at once.
 */
#include "WindowFixture.h"
#include "playback/FolderListBox.h"
#include "view/ViewSizing.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace testing_support;

namespace {

class Transport : public WindowFixture {
protected:
    // Ends in a separator, because the tests append file names to it directly.
    QString folder;
    void SetUp() override {
        start();
        // The text file shows the filter at work: it stays out of the list while a .rm clip is
        // open.
        folder = makeFolder({"a1.rm", "a2.rm", "a3.rm", "notes.txt"});
    }
    void openFirst() { openClip(folder + "a1.rm"); }
    // Sets PopupLatch as a right click on the picture does, its menu dismissed at once.
    void latchPopupMenu() {
        QMenu* menu = form->PopupMenu1;
        // The zero timer closes the menu from the event loop, after it has opened; a close inside
        // aboutToShow would come before the menu is visible. The connection serves one showing, so
        // repeated calls do not pile up handlers.
        QObject::connect(
            menu, &QMenu::aboutToShow, menu, [menu] { QTimer::singleShot(0, menu, &QMenu::close); },
            Qt::SingleShotConnection);
        player->rButtonDown(0, 10, 10);
        // A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_TRUE(form->viewSizing().popupLatched());
    }
    // The repeat mode and its four check marks compared as one value, so a menu or button that
    // lags behind the mode fails the test.
    struct Marks {
        Repeat mode;
        bool rep1, rep2, button7, button8;
        bool operator==(const Marks&) const = default;
    };
    Marks marks() const {
        return {form->folderPlayback().repeatMode(), form->MenuRep1->isChecked(),
                form->MenuRep2->isChecked(), form->ToolButton7->isChecked(),
                form->ToolButton8->isChecked()};
    }
};

// MenuRep1 pairs with ToolButton7 and MenuRep2 with ToolButton8. Choosing the other mode replaces
// the current one, and choosing the current mode again turns repeat off, even from the other
// control of its pair.
TEST_F(Transport, RepeatMenusAndButtonsMoveInStepWhicheverIsUsed) {
    form->MenuRep1->trigger();
    EXPECT_EQ(marks(), (Marks{Repeat::One, true, false, true, false}));
    form->ToolButton8->click();
    EXPECT_EQ(marks(), (Marks{Repeat::All, false, true, false, true}));
    form->ToolButton8->click();
    EXPECT_EQ(marks(), (Marks{Repeat::Off, false, false, false, false}));
    form->ToolButton7->click();
    EXPECT_EQ(marks(), (Marks{Repeat::One, true, false, true, false}));
    form->MenuRep1->trigger();
    EXPECT_EQ(marks(), (Marks{Repeat::Off, false, false, false, false}));
}

// The list index counts from zero, so a2.rm, second of three, is entry 1.
TEST_F(Transport, AnOpenedClipFillsTheTitleLineAndListsItsFolder) {
    openClip(folder + "a2.rm", 176, 144, "Second");
    EXPECT_EQ(form->folderPlayback().curDir(), folder);
    EXPECT_EQ(form->folderPlayback().curFile(), "a2.rm");
    EXPECT_EQ(form->Label2->text(), "Second　 （a2.rm）");
    EXPECT_EQ(form->folderPlayback().fileList(), (QStringList{"a1.rm", "a2.rm", "a3.rm"}));
    EXPECT_EQ(form->folderPlayback().listIndex(), 1);
    EXPECT_EQ(form->ListBox1->count(), 3);
    EXPECT_EQ(form->ListBox1->currentEntry(), 1);

    // Without a title nonTitle stands in, and the gap before the bracket changes too: two
    // full-width spaces here, one full-width and one plain space after a real title.
    openClip(folder + "notes.txt", 0, 0);
    EXPECT_EQ(form->Label2->text(), "nonTitle　　（notes.txt）");
    EXPECT_EQ(form->folderPlayback().fileList(),
              (QStringList{"a1.rm", "a2.rm", "a3.rm", "notes.txt"}));
}

TEST_F(Transport, AStreamTurnsRepeatOffAndHidesTheListUntilTheUserShowsIt) {
    // Repeat All and a visible list are set up first, so that the stream has something to undo.
    form->MenuRep2Click();
    form->MenuListClick();
    openFirst();
    ASSERT_FALSE(form->ListBox1->isHidden());

    form->OpenSource("http://example.com:8080/live.rm");
    openClip("http://example.com:8080/live.rm", 320, 240, "Live");
    EXPECT_EQ(marks(), (Marks{Repeat::Off, false, false, false, false}));
    EXPECT_TRUE(form->ListBox1->isHidden());
    EXPECT_EQ(form->ListBox1->count(), 0);
    EXPECT_TRUE(form->folderPlayback().fileList().isEmpty());
    EXPECT_FALSE(form->MenuList->isEnabled() || form->ToolButton9->isEnabled());
    // The name is cut at the port's colon, not at the last slash, so the port number stays in it.
    EXPECT_EQ(form->folderPlayback().curFile(), "8080/live.rm");
    EXPECT_EQ(form->Label2->text(), "Live　 （8080/live.rm）");

    form->OpenSource(folder + "a3.rm");
    openClip(folder + "a3.rm");
    EXPECT_TRUE(form->MenuList->isEnabled() && form->ToolButton9->isEnabled());
    // Going back to a local file refills the list and enables its commands but does not bring it
    // back on screen.
    EXPECT_TRUE(form->ListBox1->isHidden());
    EXPECT_EQ(form->folderPlayback().fileList().size(), 3);
}

// Tugi lets next go from the last entry to the first, Tmae lets previous go from the first to the
// last. Without them the command stops at the end and sets no Source.
TEST_F(Transport, NextAndPreviousWrapOnlyWhenAsked) {
    struct Case {
        const char* ini;
        // Zero-based entry to start from: 2 opens a3.rm, so next with Tugi=1 must give a1.rm.
        int from;
        bool next;
        QString expected; // the Source set, or empty for none
    };
    const Case cases[] = {
        {"", 0, true, "a2.rm"},
        {"", 2, true, ""},
        {"[Setting]\nTugi=1\n", 2, true, "a1.rm"},
        {"", 0, false, ""},
        {"[Setting]\nTmae=1\n", 0, false, "a3.rm"},
        {"", 2, false, "a2.rm"},
    };
    for (const Case& c : cases) {
        // Written before start, since the new window takes its settings from the file as it
        // starts.
        writeFile(iniPath(), c.ini);
        start();
        openClip(folder + QString("a%1.rm").arg(c.from + 1));
        player->sources.clear();
        latchPopupMenu();
        if (c.next)
            form->MenuTugi1Click();
        else
            form->MenuTmae1Click();
        const QList<MediaSource> expected =
            c.expected.isEmpty() ? QList<MediaSource>{}
                                 : QList{MediaSource::localFile(folder + c.expected)};
        EXPECT_EQ(player->sources, expected) << c.ini << c.from << c.next;
        // The latch is cleared even when the command finds no clip to switch to.
        EXPECT_FALSE(form->viewSizing().popupLatched());
        if (!c.expected.isEmpty()) {
            EXPECT_TRUE(form->folderPlayback().listSwitch());
            // The highlighted entry moves with the switch itself; no clip has been reported open
            // yet.
            EXPECT_EQ(form->ListBox1->currentEntry(), form->folderPlayback().listIndex());
        }
    }
}

// No clip was opened, so there is no first or last entry to wrap to. Both commands must do
// nothing, without a box.
TEST_F(Transport, NextWithAnEmptyListAndWrapOnSwitchesNothing) {
    writeFile(iniPath(), "[Setting]\nTugi=1\nTmae=1\n");
    start();
    form->MenuTugi1Click();
    form->MenuTmae1Click();
    EXPECT_TRUE(player->sources.isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// Each close sets the next Source. The step from a3.rm to a1.rm needs no Tugi setting, as Repeat
// All wraps by itself.
TEST_F(Transport, RepeatAllWalksTheFolderAndTheListIsNotReadAgain) {
    form->MenuRep2Click();
    openFirst();
    player->sources.clear();
    for (const char* next : {"a2.rm", "a3.rm", "a1.rm"}) {
        player->closeClip();
        ASSERT_EQ(player->sources.last(), MediaSource::localFile(folder + next));
        EXPECT_EQ(form->folderPlayback().curFile(), next);
        // A file appearing now must not show up: a switch never lists the folder again.
        writeFile(folder + "a0.rm", "x");
        openClip(folder + next);
        EXPECT_EQ(form->folderPlayback().fileList().size(), 3);
    }
}

// Stop sets a flag that keeps the following close from counting as the clip's natural end. Play
// clears it, so the next close repeats again.
TEST_F(Transport, StopDuringRepeatNeitherRepeatsNorAdvances) {
    form->MenuRep1Click();
    openFirst();
    form->MenuStopClick();
    EXPECT_TRUE(form->folderPlayback().stopRequested());
    player->closeClip();
    EXPECT_EQ(player->transportCalls(), QStringList{"stop"});
    player->state = PlayState::Stopped;
    form->MenuPlayClick();
    EXPECT_FALSE(form->folderPlayback().stopRequested());
    player->closeClip();
    // The first play is the command; the second is Repeat One answering the close.
    EXPECT_EQ(player->transportCalls(), (QStringList{"stop", "play", "play"}));
}

TEST_F(Transport, PlayStatesSetTheButtons) {
    struct Case {
        int state;
        bool play, pause, stop;
    };
    // Turned off beforehand so that the first row has to turn it on.
    form->ToolButton1->setEnabled(false);
    // The rows depend on their order: state 1 must leave the buttons as state 3 set them.
    const Case cases[] = {{0, true, false, false},
                          {3, false, true, true},
                          {1, false, true, true}, // transitional: unchanged
                          {4, true, false, true}};
    for (const Case& c : cases) {
        latchPopupMenu();
        player->changeState(c.state);
        EXPECT_EQ(form->ToolButton1->isEnabled(), c.play) << c.state;
        EXPECT_EQ(form->ToolButton2->isEnabled(), c.pause) << c.state;
        EXPECT_EQ(form->ToolButton3->isEnabled(), c.stop) << c.state;
        EXPECT_FALSE(form->viewSizing().popupLatched());
    }
}

TEST_F(Transport, PlayerErrorsAreShownAndSevereOnesCloseTheWindow) {
    form->show();
    player->fail(PlayerControl::General, "ファイルが見つかりません");
    // Never from inside the player's event: the box waits for the top of the event loop.
    EXPECT_TRUE(boxes.shown.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !boxes.shown.isEmpty(); }));
    EXPECT_EQ(boxes.shown, QStringList{"inform|Error|ファイルが見つかりません"});
    // Gives a close queued by mistake time to run before the window is checked.
    spin(50);
    EXPECT_TRUE(form->isVisible());

    // The close is asked for when the box's turn comes, and the box is still shown.
    bool closedBeforeTheBox = false;
    // Runs while the box is open, so it records whether the window had already gone by then.
    boxes.whileOpen = [&] { closedBeforeTheBox = !form->isVisible(); };
    player->fail(PlayerControl::Critical, "engine died");
    ASSERT_TRUE(waitUntil([&] { return !form->isVisible(); }));
    EXPECT_EQ(boxes.shown.last(), "inform|Error|engine died");
    EXPECT_FALSE(closedBeforeTheBox);
    EXPECT_TRUE(QFile::exists(iniPath())); // the orderly close saves
}

TEST_F(Transport, BoxesShowOneAtATimeWhileThePlayerEventsGoOn) {
    form->show();
    // While the first box is open, the player fails again and a clip opens and closes.
    boxes.whileOpen = [&] {
        // Cleared first, or the second and third boxes would run these steps again.
        boxes.whileOpen = nullptr;
        player->fail(PlayerControl::General, "second");
        player->fail(PlayerControl::General, "third");
        openClip(folder + "a2.rm", 176, 144, "Second");
        // Lets the event loop turn with the first box still open, which is when a second box could
        // wrongly open on top of it.
        spin(50);
    };
    player->fail(PlayerControl::General, "first");
    ASSERT_TRUE(waitUntil([&] { return boxes.shown.size() == 3; }));
    EXPECT_EQ(boxes.shown,
              (QStringList{"inform|Error|first", "inform|Error|second", "inform|Error|third"}));
    EXPECT_EQ(boxes.mostOpenAtOnce, 1);
    // The clip was handled while the first box was open.
    EXPECT_EQ(form->folderPlayback().curFile(), "a2.rm");
    EXPECT_EQ(form->Label2->text(), "Second　 （a2.rm）");

    // The standard box of a player event's handler that fails waits its turn too.
    boxes.shown.clear();
    // An exception from the handler ends in an error box, which adds a full stop to the text, not
    // in an inform box like the player's own errors.
    form->guardedPlayerEvent([] { throw PelmorError("壊れています"); });
    EXPECT_TRUE(boxes.shown.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !boxes.shown.isEmpty(); }));
    EXPECT_EQ(boxes.shown, QStringList{"error|Pelmor|壊れています."});
}

TEST_F(Transport, ABoxAskedForBeforeTheWindowIsOnScreenWaitsForIt) {
    player->fail(PlayerControl::General, "at start");
    // The event loop runs here, so it is the hidden window that holds the box back and not a lack
    // of turns.
    spin(100);
    EXPECT_TRUE(boxes.shown.isEmpty());
    form->show();
    ASSERT_TRUE(waitUntil([&] { return !boxes.shown.isEmpty(); }));
    EXPECT_EQ(boxes.shown, QStringList{"inform|Error|at start"});
}

TEST_F(Transport, AClickOnAnEntryPlaysItWithoutAQuestion) {
    form->MenuRep2Click();
    openFirst();
    player->sources.clear();
    form->ListBox1->entryClicked(2);
    EXPECT_EQ(player->sources, QList{MediaSource::localFile(folder + "a3.rm")});
    // Picking an entry changes the clip but leaves the repeat mode alone.
    EXPECT_EQ(form->folderPlayback().repeatMode(), Repeat::All);
    EXPECT_EQ(form->folderPlayback().listIndex(), 2);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(Transport, ASwitchThePlayerRefusesEndsTheProgramSilentlyButAClickShowsTheError) {
    struct Case {
        const char* what;
        std::function<void()> command;
        bool closes;
    };
    // The commands look up form when they are called, so they reach the window started in the loop
    // and not the one from SetUp.
    const Case cases[] = {
        {"next", [&] { form->MenuTugi1->trigger(); }, true},
        {"previous", [&] { form->MenuTmae1->trigger(); }, true},
        {"a click", [&] { form->ListBox1->entryClicked(0); }, false},
    };
    for (const Case& c : cases) {
        start();
        form->show();
        // The middle entry has a neighbour on both sides, so next and previous both really ask the
        // player without wrapping.
        openClip(folder + "a2.rm");
        boxes.shown.clear();
        player->refusal = "開けません";
        c.command();
        if (c.closes) {
            ASSERT_TRUE(waitUntil([&] { return !form->isVisible(); })) << c.what;
            EXPECT_TRUE(boxes.shown.isEmpty()) << c.what;
        } else {
            ASSERT_TRUE(waitUntil([&] { return !boxes.shown.isEmpty(); })) << c.what;
            EXPECT_EQ(boxes.shown, QStringList{"error|Pelmor|開けません."});
            spin(50);
            EXPECT_TRUE(form->isVisible()) << c.what;
        }
    }
}

TEST_F(Transport, TheScreenIsKeptOnWhilePlayingAndLetGoAtExit) {
    openFirst();
    for (const int state :
         {PlayState::Contacting, PlayState::Playing, PlayState::Buffering, PlayState::Seeking,
          PlayState::Paused, PlayState::Playing, PlayState::Stopped, PlayState::Playing})
        player->changeState(state);
    // Transitional states pass no wish on.
    EXPECT_EQ(screenKeeperCalls, QStringList({"on", "off", "on", "off", "on"}));
    // The last wish was on, so the release has to come from the exit itself.
    form->FormDestroy();
    EXPECT_EQ(screenKeeperCalls.last(), "released");
}

} // namespace
