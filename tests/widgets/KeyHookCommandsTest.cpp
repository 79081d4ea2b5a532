/*
 * Tests the key hook without a main window, by installing it as an application-wide event filter
 * and sending key events to a bare window. Each command handed to the hook appends its name to a
 * list, so a test compares the exact commands and their order. The target window counts the
 * presses that arrive, which tells swallowed keys from those passed on.
 */
#include "playback/KeyHook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// A window that counts the key presses that reach it past the hook.
class KeyWindow : public QWindow {
public:
    int pressesSeen = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++pressesSeen; }
};

// The hook on its own, with commands that write down what they were asked to do.
class KeyHookCommandsTest : public ::testing::Test {
protected:
    QStringList done;
    bool dialogOpen = false;
    bool fullScreen = true;
    KeyWindow window;
    // The commands capture this and read dialogOpen and fullScreen at each call, so a test can
    // flip either flag halfway through and the hook sees it with the next key.
    KeyHook hook{commands(), nullptr};

    void SetUp() override { qApp->installEventFilter(&hook); }
    void TearDown() override { qApp->removeEventFilter(&hook); }

    KeyHookCommands commands() {
        KeyHookCommands c;
        c.guarded = [](const std::function<void()>& command) {
            command();
            return true;
        };
        c.dialogOpen = [this] { return dialogOpen; };
        c.fullScreen = [this] { return fullScreen; };
        c.leaveFullScreen = [this] { done << "leaveFullScreen"; };
        c.rewindPress = [this] { done << "rewindPress"; };
        c.rewindRelease = [this] { done << "rewindRelease"; };
        c.forwardPress = [this] { done << "forwardPress"; };
        c.forwardRelease = [this] { done << "forwardRelease"; };
        c.previous = [this] { done << "previous"; };
        c.next = [this] { done << "next"; };
        c.startVolumeKey = [this](bool up) { done << (up ? "volumeUp" : "volumeDown"); };
        c.stopVolumeKey = [this] { done << "stopVolume"; };
        c.muteToggle = [this] { done << "mute"; };
        return c;
    }
    void send(QEvent::Type type, int key, bool repeat = false) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(&window, &event);
    }
    // A key held until it repeats, as X sends it, then let go.
    void hold(int key) {
        // Three presses and two releases arrive, but the first press and the last release are the
        // real ones. The three in the middle carry the auto-repeat flag and must cause no command.
        send(QEvent::KeyPress, key);
        send(QEvent::KeyPress, key, true);
        send(QEvent::KeyRelease, key, true);
        send(QEvent::KeyPress, key, true);
        send(QEvent::KeyRelease, key);
    }
};

TEST_F(KeyHookCommandsTest, EachKeyActsOncePerPressAndOnlyTheListAndVolumeKeysAreSwallowed) {
    struct Case {
        int key;
        QStringList commands;
        bool swallowed;
    };
    const Case cases[] = {
        {Qt::Key_Left, {"rewindPress", "rewindRelease"}, false},
        {Qt::Key_Right, {"forwardPress", "forwardRelease"}, false},
        {Qt::Key_Up, {"previous"}, true},
        {Qt::Key_Down, {"next"}, true},
        {Qt::Key_PageUp, {"volumeUp", "stopVolume"}, true},
        {Qt::Key_PageDown, {"volumeDown", "stopVolume"}, true},
        {Qt::Key_Delete, {"mute"}, false},
        {Qt::Key_Escape, {"leaveFullScreen"}, false},
        {Qt::Key_A, {}, false},
    };
    for (const Case& c : cases) {
        done.clear();
        window.pressesSeen = 0;
        hold(c.key);
        EXPECT_EQ(done, c.commands) << c.key;
        // A key that is not swallowed reaches the window with all three presses of hold(), repeats
        // included, even though its command ran once.
        EXPECT_EQ(window.pressesSeen, c.swallowed ? 0 : 3) << c.key;
    }
}

TEST_F(KeyHookCommandsTest, EscActsOnlyInFullScreen) {
    fullScreen = false;
    hold(Qt::Key_Escape);
    EXPECT_TRUE(done.isEmpty());
}

TEST_F(KeyHookCommandsTest, WhileADialogIsOpenOnlyTheReleasesOfEarlierPressesAct) {
    // Right and Page Up go down before the dialog opens, so their later releases must still end
    // the winding and the volume change.
    send(QEvent::KeyPress, Qt::Key_Right);
    send(QEvent::KeyPress, Qt::Key_PageUp);
    dialogOpen = true;
    for (const int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Down, Qt::Key_Delete, Qt::Key_Escape})
        hold(key);
    send(QEvent::KeyRelease, Qt::Key_Right);
    send(QEvent::KeyRelease, Qt::Key_PageUp);
    // Of the five keys held during the dialog only Left leaves a trace: its press is dropped, but
    // its release still sends rewindRelease. Releases are passed on whether or not the press was
    // acted on, so the receiver has to cope with one that ends nothing.
    EXPECT_EQ(done, (QStringList{"forwardPress", "volumeUp", "rewindRelease", "forwardRelease",
                                 "stopVolume"}));
    // The latches were let go with their keys: closed again, each key acts at once.
    dialogOpen = false;
    done.clear();
    send(QEvent::KeyPress, Qt::Key_Right);
    send(QEvent::KeyPress, Qt::Key_Down);
    EXPECT_EQ(done, (QStringList{"forwardPress", "next"}));
}

} // namespace
