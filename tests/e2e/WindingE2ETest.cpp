#include "BusyMachine.h"
#include "TestSupport.h"
#include "TraceLog.h"
#include "XDriver.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// Ctrl+Right held on a real window playing the minute-long moving-bar clip with the real
// engine, until the winding has reached the end (seen in the trace) and a while longer.
class WindingE2E : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::copy(fixture("bar60.rm"), media.path() + "/bar60.rm"));
        ASSERT_TRUE(QFile::copy(fixture("qcif.rm"), media.path() + "/next.rm"));
        const bool repeatAll = GetParam();
        writeFile(home.configDir() + "/Pelmor.ini",
                  repeatAll ? "[Setting]\nRep=0\n[Option]\nLoop=1\n" : "[Option]\nLoop=0\n");
        QProcessEnvironment environment = home.environment();
        environment.insert("PELMOR_TRACE_FILE", trace.path());
        pelmor = std::make_unique<PelmorProcess>(environment);
        ASSERT_TRUE(pelmor->start({media.path() + "/bar60.rm"}));
        window = x11::waitForWindow(pelmor->pid());
        ASSERT_FALSE(window.isEmpty()) << "no window titled Pelmor";
        ASSERT_TRUE(waitUntil([&] { return trace.has("state", 0, "3"); }, 15000)) << "never played";
    }

    // What the program did, for failure messages.
    std::string events() const { return readFile(trace.path()).toStdString(); }

    // Winding stays on its end value: the last two steps went to the same place.
    bool atTheEnd(qsizetype from) const {
        QStringList targets;
        for (const TraceEvent& event : trace.eventsFrom(from)) {
            if (event.kind == "forward")
                targets << event.text;
        }
        return targets.size() >= 2 && targets.last() == targets[targets.size() - 2];
    }

    qsizetype count(const QString& kind, qsizetype from) const {
        qsizetype n = 0;
        for (const TraceEvent& event : trace.eventsFrom(from))
            n += event.kind == kind;
        return n;
    }

    QTemporaryDir media = mediaFolder();
    ProcessHome home;
    TraceLog trace{home.dir.path() + "/trace"};
    std::unique_ptr<PelmorProcess> pelmor;
    QString window;
};

TEST_P(WindingE2E, HeldFastForwardWaitsAtTheEndAndTheClipEndsOnceAfterTheRelease) {
    const bool repeatAll = GetParam();
    // The key is held as on a desktop: repeated by the server, on a busy machine.
    ASSERT_TRUE(x11::autoRepeatOn()) << "the X server must repeat held keys";
    const BusyMachine busy;
    x11::focus(window);
    const qsizetype pressed = trace.size();
    x11::run("xdotool", {"keydown", "ctrl+Right"});
    EXPECT_TRUE(waitUntil([&] { return atTheEnd(pressed); }, 60000))
        << "winding never reached the end\n"
        << events();
    spin(2000); // held at the end
    EXPECT_EQ(count("closed", pressed), 0) << "the clip closed while the key was held\n"
                                           << events();
    EXPECT_EQ(count("opened", pressed), 0) << "another clip opened while the key was held";
    const qsizetype released = trace.size();
    x11::run("xdotool", {"keyup", "ctrl+Right"});

    // Played on from the end, the clip ends at once, and only once.
    EXPECT_TRUE(waitUntil([&] { return count("closed", released) >= 1; }, 5000))
        << "the release did not play on from the end\n"
        << events();
    if (repeatAll) {
        EXPECT_TRUE(waitUntil([&] { return !trace.openedFrom(released).isEmpty(); }, 10000));
    }
    spin(2000);
    EXPECT_EQ(trace.openedFrom(released), repeatAll ? QStringList{"next.rm"} : QStringList{})
        << "an ended clip was loaded again";
    EXPECT_EQ(count("closed", released), 1);
    EXPECT_EQ(count("open", released), 0);
    EXPECT_FALSE(trace.has("error"));
}

INSTANTIATE_TEST_SUITE_P(Repeat, WindingE2E, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "RepeatAll" : "NoRepeat"; });

} // namespace
