// The real program on the sound server's volume: held Page Up, Delete, and what exit
// leaves behind with Volum off and on. Checked from outside with pactl.
#include "SoundServer.h"
#include "TestSupport.h"
#include "TraceLog.h"
#include "XDriver.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Level 32768 (50 %) lands on 32769 of the sound server's 0..65536.
constexpr long kHalf = 32769;

TEST(VolumeE2E, PageUpAndDeleteActOnTheSinkAndExitFollowsVolum) {
    if (!soundServerReachable())
        GTEST_SKIP() << "no sound server reachable (scripts/test starts one)";
    const SinkState original = sinkState();
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "Volum on" : "Volum off");
        setSink({32768, 32768, false});
        ProcessHome home;
        if (keep)
            writeFile(home.configDir() + "/Pelmor.ini", "[Setting]\nVolum=1\n");
        const TraceLog trace(home.dir.path() + "/trace");
        QProcessEnvironment environment = home.environment();
        environment.insert("PELMOR_TRACE_FILE", trace.path());
        PelmorProcess pelmor(environment);
        ASSERT_TRUE(pelmor.start());
        const QString window = x11::waitForWindow(pelmor.pid());
        ASSERT_FALSE(window.isEmpty());
        // Once the engine is ready the start-up level is written once more.
        EXPECT_TRUE(waitUntil([] { return sinkState().left == kHalf; }, 10000)) << sinkState();

        x11::focus(window);
        x11::run("xdotool", {"keydown", "Prior"});
        EXPECT_TRUE(waitUntil([&] { return trace.has("volume-key", 0, "up"); }))
            << "the press did nothing";
        spin(800); // held: a step every 50 ms
        const qsizetype held = trace.size();
        x11::run("xdotool", {"keyup", "Prior"});
        EXPECT_TRUE(waitUntil([&] { return trace.has("volume-key", held, "stop"); }))
            << "the release did nothing";
        const SinkState raised = sinkState();
        EXPECT_GT(raised.left, kHalf + 3 * 655) << raised;
        EXPECT_LT(raised.left, 65536) << raised;
        EXPECT_EQ(raised.right, raised.left);
        spin(300); // released: no more steps
        EXPECT_EQ(sinkState(), raised);

        x11::key(window, "Delete");
        EXPECT_TRUE(waitUntil([] { return sinkState().muted; }, 3000));
        x11::key(window, "ctrl+q");
        EXPECT_EQ(pelmor.waitForExit(), 0);
        const SinkState left =
            keep ? SinkState{raised.left, raised.right, true} : SinkState{kHalf, kHalf, false};
        EXPECT_EQ(sinkState(), left);
    }
    setSink(original);
}

} // namespace
