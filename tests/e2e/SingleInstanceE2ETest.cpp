#include "TestSupport.h"
#include "XDriver.h"

#include <QElapsedTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// Real pelmor processes sharing one private home, with the trace of what the running
// window opened.
class SingleInstanceE2E : public ::testing::Test {
protected:
    SingleInstanceE2E() {
        environment = home.environment();
        environment.insert("PELMOR_TRACE_FILE", tracePath());
    }
    QString tracePath() const { return home.dir.path() + "/trace"; }

    // The sources opened so far, one per OpenSource.
    QStringList opened() const {
        QStringList sources;
        // Each line is the time, a space and the event.
        for (const QString& line : QString::fromUtf8(readFile(tracePath())).split('\n')) {
            const QString event = line.section(' ', 1);
            if (event.startsWith("open "))
                sources << event.mid(5);
        }
        return sources;
    }
    bool wasOpened(const QString& path) const {
        for (const QString& source : opened()) {
            if (source.endsWith(path))
                return true;
        }
        return false;
    }

    std::unique_ptr<PelmorProcess> start(const QStringList& arguments = {}) {
        auto process = std::make_unique<PelmorProcess>(environment);
        EXPECT_TRUE(process->start(arguments));
        return process;
    }
    // The running instance, once its window shows and it has opened its argument.
    std::unique_ptr<PelmorProcess> startRunning(const QStringList& arguments = {}) {
        auto process = start(arguments);
        EXPECT_FALSE(x11::waitForWindow(process->pid()).isEmpty()) << "no window titled Pelmor";
        if (!arguments.isEmpty()) {
            EXPECT_TRUE(waitUntil([&] { return wasOpened(arguments[0]); }));
        }
        return process;
    }

    // Runs a second start to its end, watching that it never makes a window of its own.
    // Returns its exit code (-1 on a time-out or crash).
    int runSecondStart(const QStringList& arguments, bool& madeWindow) {
        PelmorProcess second(environment);
        if (!second.start(arguments))
            return -1;
        const qint64 pid = second.pid();
        madeWindow = false;
        waitUntil(
            [&] {
                // Any window at all, shown or not.
                madeWindow =
                    madeWindow || !x11::run("xdotool", {"search", "--pid", QString::number(pid)})
                                       .trimmed()
                                       .isEmpty();
                return second.raw().state() == QProcess::NotRunning;
            },
            15000);
        return second.waitForExit(1000);
    }

    ProcessHome home;
    QProcessEnvironment environment;
};

bool running(PelmorProcess& process) {
    return process.raw().state() == QProcess::Running;
}

TEST_F(SingleInstanceE2E, SecondStartHandsItsFileToTheRunningWindowAndEnds) {
    auto first = startRunning({fixture("qcif.rm")});
    bool madeWindow = true;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runSecondStart({fixture("qvga.rm")}, madeWindow), 0);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(madeWindow) << "the second start showed a window";
    EXPECT_TRUE(wasOpened(fixture("qvga.rm"))) << opened().join('\n').toStdString();
    EXPECT_TRUE(running(*first));
    EXPECT_FALSE(x11::windowsOf(first->pid()).isEmpty());
}

TEST_F(SingleInstanceE2E, SecondStartWithoutArgumentStillReachesTheRunningWindow) {
    auto first = startRunning();
    const qsizetype before = opened().size();
    bool madeWindow = true;
    EXPECT_EQ(runSecondStart({}, madeWindow), 0);
    EXPECT_FALSE(madeWindow);
    // The running window is handed the empty text and passes it on like any other.
    EXPECT_TRUE(waitUntil([&] { return opened().size() == before + 1; }, 5000))
        << opened().join('\n').toStdString();
    EXPECT_TRUE(running(*first));
}

TEST_F(SingleInstanceE2E, TenStartsAtOnceLeaveOneRunningInstanceThatGotEveryFile) {
    const QStringList files = {"qcif.rm",      "cif.rm",  "qvga.rm",      "vga.rm",
                               "long.rm",      "demo.rm", "folder/a1.rm", "folder/a2.rm",
                               "folder/a3.rm", "tone.mp3"};
    std::vector<std::unique_ptr<PelmorProcess>> processes;
    for (const QString& file : files)
        processes.push_back(start({fixture(file)}));

    auto stillRunning = [&] {
        return std::count_if(processes.begin(), processes.end(),
                             [](const auto& p) { return running(*p); });
    };
    EXPECT_TRUE(waitUntil([&] { return stillRunning() <= 1; }, 30000));
    ASSERT_EQ(stillRunning(), 1);
    for (const auto& process : processes) {
        if (!running(*process)) {
            EXPECT_EQ(process->waitForExit(0), 0);
        }
    }
    // Whichever won, every file reached it: none was lost while it was starting up.
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::all_of(files.begin(), files.end(),
                               [&](const QString& file) { return wasOpened(fixture(file)); });
        },
        15000))
        << opened().join('\n').toStdString();
}

TEST_F(SingleInstanceE2E, KilledRunningInstanceDoesNotBlockTheNextStart) {
    auto first = startRunning({fixture("qcif.rm")});
    first->raw().kill();
    ASSERT_EQ(first->waitForExit(5000), -1); // crashed, not ended

    auto next = startRunning({fixture("qvga.rm")});
    EXPECT_TRUE(running(*next)) << "the next start did not become the running instance";

    // And it is the one a further start hands over to.
    bool madeWindow = true;
    EXPECT_EQ(runSecondStart({fixture("vga.rm")}, madeWindow), 0);
    EXPECT_TRUE(wasOpened(fixture("vga.rm")));
    EXPECT_TRUE(running(*next));
}

} // namespace
