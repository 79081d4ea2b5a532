#include "WindowFixture.h"
#include "playback/FolderListBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

using namespace testing_support;

namespace {

class KeyHookTest : public WindowFixture {
protected:
    QString folder;
    void SetUp() override {
        start();
        form->show();
        form->ListBox1->show();
        form->ListBox1->setFocus();
        folder = makeFolder({"a1.rm", "a2.rm", "a3.rm"});
        openClip(folder + "a1.rm");
        player->sources.clear();
        player->calls.clear();
    }
    // Sends a key as X delivers it: to the window, which passes it on to the focused folder
    // list. Had an arrow arrived there, the list would move on and play that entry too.
    void press(int key, bool repeat = false) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(form->windowHandle(), &event);
    }
    void release(int key, bool repeat = false) {
        QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(form->windowHandle(), &event);
    }
};

TEST_F(KeyHookTest, UpAndDownSwitchOncePerPressAndNeverReachTheList) {
    press(Qt::Key_Down);
    press(Qt::Key_Down, true); // held: repeated presses do nothing more
    press(Qt::Key_Down, true);
    release(Qt::Key_Down, true); // X's release before each repeat is not the real one
    press(Qt::Key_Down, true);
    EXPECT_EQ(player->sources, QStringList{"file://" + folder + "a2.rm"});
    release(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(player->sources.size(), 2);
    press(Qt::Key_Up);
    EXPECT_EQ(player->sources.last(), "file://" + folder + "a2.rm");
    EXPECT_EQ(form->ListIndex, 1);
}

TEST_F(KeyHookTest, HeldArrowsWindAndTheReleaseResumesPlayback) {
    player->length = 10000;
    player->position = 1200;
    press(Qt::Key_Left);
    press(Qt::Key_Left, true);
    EXPECT_EQ(player->transportCalls(), QStringList{"pause"});
    EXPECT_TRUE(form->Timer2.isActive());
    EXPECT_TRUE(form->ToolButton14->isDown());
    form->Timer2Timer();
    EXPECT_EQ(player->position, 700);
    form->Timer2Timer();
    form->Timer2Timer();
    EXPECT_EQ(player->position, 0);
    release(Qt::Key_Left);
    EXPECT_FALSE(form->Timer2.isActive());
    EXPECT_FALSE(form->ToolButton14->isDown());
    EXPECT_EQ(player->transportCalls(), (QStringList{"pause", "play"}));

    // Ctrl makes the steps four times as long, from the next step on.
    press(Qt::Key_Right);
    press(Qt::Key_Control);
    form->Timer3Timer();
    EXPECT_EQ(player->position, 2000);
    release(Qt::Key_Control);
    form->Timer3Timer();
    EXPECT_EQ(player->position, 2500);
    player->position = 9900;
    form->Timer3Timer();
    EXPECT_EQ(player->position, 10000);
    release(Qt::Key_Right);
    EXPECT_EQ(player->transportCalls(), (QStringList{"pause", "play", "pause", "play"}));
}

TEST_F(KeyHookTest, AClipClosingWhileWoundEndsTheWindingAndTheReleaseReloadsNothing) {
    player->length = 10000;
    player->position = 9000;
    press(Qt::Key_Right);
    EXPECT_TRUE(player->holdingAtEnd) << "the end must hold while winding";
    form->Timer3Timer();
    player->closeClip(); // the engine ended it anyway
    EXPECT_FALSE(form->Timer3.isActive());
    EXPECT_FALSE(form->ForwardActive);
    EXPECT_FALSE(form->ToolButton15->isDown());
    EXPECT_FALSE(player->holdingAtEnd);
    release(Qt::Key_Right);
    EXPECT_EQ(player->transportCalls(), QStringList{"pause"});

    // Held to the end and let go: the end is given up, playback goes on from there.
    openClip(folder + "a1.rm");
    player->calls.clear();
    press(Qt::Key_Right);
    form->Timer3Timer();
    form->Timer3Timer();
    EXPECT_EQ(player->position, 10000);
    release(Qt::Key_Right);
    EXPECT_FALSE(player->holdingAtEnd);
    EXPECT_EQ(player->transportCalls(), (QStringList{"pause", "play"}));

    // Rewinding ends the same way.
    press(Qt::Key_Left);
    player->closeClip();
    EXPECT_FALSE(form->Timer2.isActive());
    EXPECT_FALSE(form->ToolButton14->isDown());
    release(Qt::Key_Left);
    EXPECT_EQ(player->transportCalls(), (QStringList{"pause", "play", "pause"}));
}

TEST_F(KeyHookTest, LeftAndRightShareOneLatch) {
    player->length = 10000;
    press(Qt::Key_Left);
    press(Qt::Key_Right); // ignored while Left is held
    EXPECT_FALSE(form->ForwardActive);
    release(Qt::Key_Right); // clears the latch; forward never started, so nothing ends
    EXPECT_TRUE(form->RewindActive);
    EXPECT_EQ(player->transportCalls(), QStringList{"pause"});
    press(Qt::Key_Left, true); // the held Left starts rewinding again
    EXPECT_EQ(player->transportCalls(), (QStringList{"pause", "pause"}));
}

TEST_F(KeyHookTest, ARightButtonPressWindsFastAndUnseekableClipsDoNotWind) {
    player->length = 10000;
    player->position = 5000;
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(form->ToolButton15, &down);
    form->Timer3Timer();
    EXPECT_EQ(player->position, 7000);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form->ToolButton15, &up);
    EXPECT_EQ(player->transportCalls(), (QStringList{"pause", "play"}));

    player->noSeek = true;
    player->calls.clear();
    press(Qt::Key_Left);
    release(Qt::Key_Left);
    QApplication::sendEvent(form->ToolButton14, &down);
    QApplication::sendEvent(form->ToolButton14, &up);
    EXPECT_TRUE(player->calls.isEmpty());
}

TEST_F(KeyHookTest, EscLeavesFullScreenOncePerPressAndNothingElse) {
    form->OpenSource(folder + "a1.rm");
    press(Qt::Key_Escape);
    release(Qt::Key_Escape);
    EXPECT_EQ(form->ZoomMode, DisplayMode::Original);

    form->MenuWid2Click();
    form->MenuFullClick();
    ASSERT_EQ(form->ZoomMode, DisplayMode::FullScreen);
    press(Qt::Key_Escape);
    EXPECT_EQ(form->ZoomMode, DisplayMode::Times2);
    EXPECT_FALSE(player->fullScreen);
    EXPECT_FALSE(form->Timer1.isActive());
    EXPECT_EQ(form->Label1->palette().color(QPalette::WindowText), QColor(Qt::black));
    form->MenuFullClick();
    press(Qt::Key_Escape, true); // still the same press
    EXPECT_EQ(form->ZoomMode, DisplayMode::FullScreen);
}

TEST_F(KeyHookTest, NothingActsWhileADialogIsOpen) {
    form->DialogOpen = true;
    press(Qt::Key_Left);
    player->state = PlayerControl::Playing;
    form->MenuPlay2Click();
    EXPECT_TRUE(player->calls.isEmpty());
    EXPECT_FALSE(form->Timer2.isActive());
}

} // namespace
