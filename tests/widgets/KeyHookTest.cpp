#include "WindowFixture.h"
#include "app/ModalBox.h"
#include "playback/FolderListBox.h"
#include "playback/Winding.h"
#include "view/ViewSizing.h"
#include "volume/WaveVolume.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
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
    // A key typed into another window, a box say.
    static void sendKey(QWindow* window, QEvent::Type type, int key) {
        QKeyEvent event(type, key, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    }
    // Ctrl held or let go as the window system reports it, which each winding step asks.
    void ctrl(bool held) {
        if (held)
            QTest::keyPress(form->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
        else
            QTest::keyRelease(form->windowHandle(), Qt::Key_Control);
    }
};

TEST_F(KeyHookTest, UpAndDownSwitchOncePerPressAndNeverReachTheList) {
    press(Qt::Key_Down);
    press(Qt::Key_Down, true); // held: repeated presses do nothing more
    press(Qt::Key_Down, true);
    release(Qt::Key_Down, true); // X's release before each repeat is not the real one
    press(Qt::Key_Down, true);
    EXPECT_EQ(player->sources, QList{MediaSource::localFile(folder + "a2.rm")});
    release(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(player->sources.size(), 2);
    press(Qt::Key_Up);
    EXPECT_EQ(player->sources.last(), MediaSource::localFile(folder + "a2.rm"));
    EXPECT_EQ(form->folderPlayback().listIndex(), 1);
}

TEST_F(KeyHookTest, HeldArrowsWindAndTheReleaseResumesPlayback) {
    player->length = 10000;
    player->position = 1200;
    press(Qt::Key_Left);
    press(Qt::Key_Left, true);
    EXPECT_EQ(player->transportCalls(), QStringList{"pause"});
    EXPECT_TRUE(form->winding().rewinding());
    EXPECT_TRUE(form->ToolButton14->isDown());
    form->Timer2Timer();
    EXPECT_EQ(player->position, 700);
    form->Timer2Timer();
    form->Timer2Timer();
    EXPECT_EQ(player->position, 0);
    release(Qt::Key_Left);
    EXPECT_FALSE(form->winding().rewinding());
    EXPECT_FALSE(form->ToolButton14->isDown());
    EXPECT_EQ(player->transportCalls(), (QStringList{"pause", "play"}));

    // Ctrl makes the steps four times as long, from the next step on.
    press(Qt::Key_Right);
    ctrl(true);
    form->Timer3Timer();
    EXPECT_EQ(player->position, 2000);
    ctrl(false);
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
    EXPECT_FALSE(form->winding().forwarding());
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
    EXPECT_FALSE(form->winding().rewinding());
    EXPECT_FALSE(form->ToolButton14->isDown());
    release(Qt::Key_Left);
    EXPECT_EQ(player->transportCalls(), (QStringList{"pause", "play", "pause"}));
}

TEST_F(KeyHookTest, LeftAndRightShareOneLatch) {
    player->length = 10000;
    press(Qt::Key_Left);
    press(Qt::Key_Right); // ignored while Left is held
    EXPECT_FALSE(form->winding().forwarding());
    release(Qt::Key_Right); // clears the latch; forward never started, so nothing ends
    EXPECT_TRUE(form->winding().rewinding());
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
    EXPECT_EQ(form->viewSizing().zoomMode(), DisplayMode::Original);

    form->MenuWid2Click();
    form->MenuFullClick();
    ASSERT_EQ(form->viewSizing().zoomMode(), DisplayMode::FullScreen);
    press(Qt::Key_Escape);
    EXPECT_EQ(form->viewSizing().zoomMode(), DisplayMode::Times2);
    EXPECT_FALSE(player->fullScreen);
    EXPECT_FALSE(form->Timer1.isActive());
    EXPECT_EQ(form->Label1->palette().color(QPalette::WindowText), QColor(Qt::black));
    form->MenuFullClick();
    press(Qt::Key_Escape, true); // still the same press
    EXPECT_EQ(form->viewSizing().zoomMode(), DisplayMode::FullScreen);
}

TEST_F(KeyHookTest, AStepFollowsCtrlAsItIsHeldNotTheKeysTheHookSaw) {
    player->length = 60000;
    ctrl(true);
    // Ctrl+O: Ctrl is let go in the open dialog, where the hook does nothing.
    form->DialogOpen = true;
    ctrl(false);
    form->DialogOpen = false;
    press(Qt::Key_Right);
    form->Timer3Timer();
    EXPECT_EQ(player->position, 500);
    release(Qt::Key_Right);
}

TEST_F(KeyHookTest, KeysTypedIntoABoxActThereAloneButARealReleaseEndsItsPress) {
    player->length = 10000;
    player->position = 5000;
    press(Qt::Key_Right); // winding, then a box comes up and takes the keys
    press(Qt::Key_Down);
    ASSERT_EQ(player->sources.size(), 1);
    QMessageBox box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_TRUE(boxHasTheKeys());
    QWindow* inBox = box.windowHandle();
    sendKey(inBox, QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_FALSE(form->winding().forwarding()) << "the hold outlived its release";
    EXPECT_EQ(player->transportCalls(), (QStringList{"pause", "play"}));
    sendKey(inBox, QEvent::KeyRelease, Qt::Key_Down);

    form->MenuFullClick();
    ASSERT_EQ(form->viewSizing().zoomMode(), DisplayMode::FullScreen);
    for (const int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp,
                          Qt::Key_Delete, Qt::Key_Escape}) {
        sendKey(inBox, QEvent::KeyPress, key);
        sendKey(inBox, QEvent::KeyRelease, key);
    }
    EXPECT_EQ(player->sources.size(), 1) << "Up or Down in the box switched the clip";
    EXPECT_EQ(player->transportCalls(), (QStringList{"pause", "play"}));
    EXPECT_FALSE(form->TimerV.isActive());
    EXPECT_FALSE(form->waveVolume().keptMute());
    EXPECT_EQ(form->viewSizing().zoomMode(), DisplayMode::FullScreen)
        << "Esc in the box left full screen";

    // Once the box is gone the keys are the window's again; no latch was left set.
    box.hide();
    ASSERT_FALSE(boxHasTheKeys());
    press(Qt::Key_Down);
    EXPECT_EQ(player->sources.size(), 2);
}

TEST_F(KeyHookTest, NothingActsWhileADialogIsOpen) {
    form->DialogOpen = true;
    press(Qt::Key_Left);
    player->state = PlayState::Playing;
    form->MenuPlay2Click();
    EXPECT_TRUE(player->calls.isEmpty());
    EXPECT_FALSE(form->winding().rewinding());
}

} // namespace
