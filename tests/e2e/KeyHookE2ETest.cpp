// The key hook on the real window, driven by real key presses that the X server repeats
// while they are held: held keys on a busy machine, Ctrl let go in the open dialog, and keys
// typed into the program's own boxes.
#include "BusyMachine.h"
#include "SoundServer.h"
#include "TestSupport.h"
#include "TraceLog.h"
#include "XDriver.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

class KeyHookE2E : public ::testing::Test {
protected:
    // Plays b.rm, the minute-long moving bar, between a.rm and c.rm of its folder.
    void startOnB(const QByteArray& ini = "[Option]\nLoop=0\n") {
        ASSERT_TRUE(QFile::copy(fixture("qcif.rm"), media.path() + "/a.rm"));
        ASSERT_TRUE(QFile::copy(fixture("bar60.rm"), media.path() + "/b.rm"));
        ASSERT_TRUE(QFile::copy(fixture("qcif.rm"), media.path() + "/c.rm"));
        writeFile(home.configDir() + "/Pelmor.ini", ini);
        environment = home.environment();
        environment.insert("PELMOR_TRACE_FILE", trace.path());
        pelmor = std::make_unique<PelmorProcess>(environment);
        ASSERT_TRUE(pelmor->start({media.path() + "/b.rm"}));
        window = x11::waitForWindow(pelmor->pid());
        ASSERT_FALSE(window.isEmpty()) << "no window titled Pelmor";
        ASSERT_TRUE(waitUntil([&] { return trace.has("state", 0, "3"); }, 15000)) << "never played";
    }

    // Events written from position `from` on whose kind, or kind and text, is `what`.
    qsizetype count(const QString& what, qsizetype from) const {
        qsizetype n = 0;
        for (const TraceEvent& event : trace.eventsFrom(from))
            n += event.kind == what || event.kind + ' ' + event.text == what;
        return n;
    }

    // The positions fast forward went to from position `from` on.
    QList<int> forwardTargets(qsizetype from) const {
        QList<int> targets;
        for (const TraceEvent& event : trace.eventsFrom(from)) {
            if (event.kind == "forward")
                targets << event.text.toInt();
        }
        return targets;
    }

    // The longest step between two targets that follow each other.
    static int longestStep(const QList<int>& targets) {
        int longest = 0;
        for (qsizetype i = 1; i < targets.size(); ++i)
            longest = std::max(longest, targets[i] - targets[i - 1]);
        return longest;
    }

    // Holds keys (xdotool names) down until `count` fast-forward steps were made from now.
    void windSteps(const QString& keys, int steps) {
        const qsizetype from = trace.size();
        x11::run("xdotool", {"keydown", keys});
        EXPECT_TRUE(waitUntil([&] { return forwardTargets(from).size() >= steps; }, 20000))
            << keys.toStdString() << " did not wind\n"
            << events();
        x11::run("xdotool", {"keyup", keys});
        EXPECT_TRUE(waitUntil([&] { return count("wind end", from) == 1; }))
            << keys.toStdString() << " did not end\n"
            << events();
    }

    // Windows of the program other than the main window with that title.
    QString boxTitled(const QString& title) const {
        for (const QString& id : x11::windowsOf(pelmor->pid())) {
            if (id != window && x11::run("xdotool", {"getwindowname", id}).trimmed() == title)
                return id;
        }
        return {};
    }

    // The full-screen window, if there is one: a window of the program covering the screen.
    QString fullScreenWindow() const {
        const QStringList size = x11::run("xdotool", {"getdisplaygeometry"}).split(' ');
        const QRect screen(0, 0, size.value(0).toInt(), size.value(1).trimmed().toInt());
        for (const QString& id : x11::windowsOf(pelmor->pid())) {
            if (id != window && x11::clientGeometry(id) == screen)
                return id;
        }
        return {};
    }

    std::string events() const { return readFile(trace.path()).toStdString(); }

    QTemporaryDir media = mediaFolder();
    ProcessHome home;
    TraceLog trace{home.dir.path() + "/trace"};
    QProcessEnvironment environment;
    std::unique_ptr<PelmorProcess> pelmor;
    QString window;
};

TEST_F(KeyHookE2E, HeldWindingAndVolumeKeysActOnTheRealPressAndReleaseOnlyOnABusyMachine) {
    ASSERT_TRUE(x11::autoRepeatOn()) << "the X server must repeat held keys, as on a desktop";
    const bool sound = soundServerReachable();
    const SinkState original = sound ? sinkState() : SinkState{};
    if (sound)
        setSink({32768, 32768, false});
    ASSERT_NO_FATAL_FAILURE(startOnB());
    const struct {
        const char* key;
        const char* press;
        const char* release;
    } keys[] = {{"Right", "wind forward", "wind end"},
                {"Left", "wind rewind", "wind end"},
                {"Prior", "volume-key up", "volume-key stop"},
                {"Next", "volume-key down", "volume-key stop"}};
    x11::focus(window);
    {
        const BusyMachine busy;
        for (const auto& held : keys) {
            SCOPED_TRACE(held.key);
            const qsizetype pressed = trace.size();
            x11::run("xdotool", {"keydown", held.key});
            EXPECT_TRUE(waitUntil([&] { return count(held.press, pressed) >= 1; }))
                << "the press did nothing\n"
                << events();
            spin(3000); // held: the server repeats the key many times
            EXPECT_EQ(count(held.release, pressed), 0) << "released while held\n" << events();
            const qsizetype released = trace.size();
            x11::run("xdotool", {"keyup", held.key});
            EXPECT_TRUE(waitUntil([&] { return count(held.release, released) == 1; }))
                << "the release did nothing\n"
                << events();
            EXPECT_EQ(count(held.press, pressed), 1) << "pressed again while held\n" << events();
        }
        EXPECT_TRUE(busy.busy());
    }
    if (sound)
        setSink(original);
}

TEST_F(KeyHookE2E, CtrlLetGoInTheOpenDialogLeavesThePlainWindingAtFiveTimes) {
    ASSERT_NO_FATAL_FAILURE(startOnB());
    x11::key(window, "ctrl+o"); // Ctrl goes up while the dialog comes
    QString dialog;
    ASSERT_TRUE(waitUntil([&] {
        for (const QString& id : x11::windowsOf(pelmor->pid())) {
            if (id != window)
                dialog = id;
        }
        return !dialog.isEmpty();
    })) << "no open dialog";
    x11::key(dialog, "Escape");
    ASSERT_TRUE(waitUntil([&] { return x11::windowsOf(pelmor->pid()).size() == 1; }));

    x11::focus(window);
    const qsizetype plain = trace.size();
    windSteps("Right", 4);
    const int plainStep = longestStep(forwardTargets(plain));
    EXPECT_GT(plainStep, 0) << events();
    EXPECT_LE(plainStep, 1000) << "Right alone wound at 20 times\n" << events();

    // Ctrl really held still winds at 20 times.
    const qsizetype fast = trace.size();
    windSteps("ctrl+Right", 4);
    EXPECT_GE(longestStep(forwardTargets(fast)), 1500) << events();
}

TEST_F(KeyHookE2E, KeysTypedIntoTheErrorBoxActOnTheBoxOnly) {
    if (!soundServerReachable())
        GTEST_SKIP() << "no sound server reachable (scripts/test starts one)";
    const SinkState original = sinkState();
    setSink({32768, 32768, false});
    ASSERT_NO_FATAL_FAILURE(startOnB());
    PelmorProcess second(environment);
    ASSERT_TRUE(second.start({fixture("bad/noise.rm")}));
    ASSERT_EQ(second.waitForExit(20000), 0);
    QString box;
    ASSERT_TRUE(waitUntil([&] { return !(box = boxTitled("Error")).isEmpty(); }))
        << "no error box\n"
        << events();

    const qsizetype typed = trace.size();
    x11::key(box, "Down");
    x11::key(box, "Delete");
    x11::key(box, "Return");
    EXPECT_TRUE(waitUntil([&] { return boxTitled("Error").isEmpty(); }));
    // Nothing follows: no clip opens behind the box, the sound stays on.
    EXPECT_FALSE(waitUntil([&] { return !trace.openedFrom(typed).isEmpty(); }, 2000))
        << "Down in the box opened a clip\n"
        << events();
    EXPECT_FALSE(sinkState().muted) << "Delete in the box muted";
    setSink(original);
}

TEST_F(KeyHookE2E, KeysTypedIntoTheRepeatQuestionInFullScreenActOnTheQuestionOnly) {
    ASSERT_NO_FATAL_FAILURE(startOnB("[Setting]\nRep=0\n[Option]\nLoop=1\n"));
    x11::key(window, "z");
    ASSERT_TRUE(waitUntil([&] { return !fullScreenWindow().isEmpty(); })) << "no full screen";

    PelmorProcess second(environment);
    ASSERT_TRUE(second.start({fixture("qcif.rm")}));
    QString question;
    ASSERT_TRUE(waitUntil([&] { return !(question = boxTitled("確認 - Pelmor")).isEmpty(); }))
        << "no repeat question";
    const qsizetype typed = trace.size();
    x11::key(question, "Right");
    x11::key(question, "Up");
    x11::key(question, "Escape"); // answers the question: Cancel
    EXPECT_EQ(second.waitForExit(20000), 0);
    EXPECT_TRUE(boxTitled("確認 - Pelmor").isEmpty());
    // Nothing follows: no clip opens, nothing winds.
    EXPECT_FALSE(waitUntil([&] { return !trace.openedFrom(typed).isEmpty(); }, 2000))
        << "Up in the question opened a clip\n"
        << events();
    EXPECT_EQ(count("wind", typed), 0) << "Right in the question wound the clip\n" << events();
    EXPECT_FALSE(fullScreenWindow().isEmpty()) << "Esc in the question left full screen";
}

} // namespace
