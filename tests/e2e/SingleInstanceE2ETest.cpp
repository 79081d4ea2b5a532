#include "TestSupport.h"
#include "TraceLog.h"
#include "XDriver.h"

#include <QDir>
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
    // Ending with 0 and no window of its own means it handed over instead of taking over.
    EXPECT_EQ(runSecondStart({fixture("qvga.rm")}, madeWindow), 0);
    EXPECT_FALSE(madeWindow) << "the second start showed a window";
    EXPECT_TRUE(wasOpened(fixture("qvga.rm"))) << opened().join('\n').toStdString();
    EXPECT_TRUE(running(*first));
    EXPECT_FALSE(x11::windowsOf(first->pid()).isEmpty());
}

TEST_F(SingleInstanceE2E, SecondStartWithoutFileOnlyBringsTheRunningWindowBack) {
    auto first = startRunning({fixture("long.rm")});
    const TraceLog trace(tracePath());
    ASSERT_TRUE(waitUntil([&] { return trace.has("state", 0, "3"); })) << "never played";
    const QString window = x11::waitForWindow(first->pid());
    x11::run("xdotool", {"windowminimize", "--sync", window});
    ASSERT_TRUE(waitUntil([&] { return x11::windowsOf(first->pid()).isEmpty(); }, 5000));
    const qsizetype mark = trace.size();

    bool madeWindow = true;
    EXPECT_EQ(runSecondStart({}, madeWindow), 0);
    EXPECT_FALSE(madeWindow);
    EXPECT_TRUE(waitUntil([&] { return !x11::windowsOf(first->pid()).isEmpty(); }, 5000))
        << "the running window stayed minimised";
    // The clip plays on: nothing opened, closed, stopped or reported.
    spin(1000);
    for (const TraceEvent& event : trace.eventsFrom(mark))
        ADD_FAILURE() << event.kind.toStdString() << " " << event.text.toStdString();
    EXPECT_TRUE(running(*first));
}

TEST_F(SingleInstanceE2E, HelpAndVersionAnswerWithoutWindowOrLockAndOtherOptionsAreRefused) {
    struct Case {
        QString option;
        int exitCode;
        QString stdoutStart;
        QString stderrStart;
    };
    const Case cases[] = {
        {"--help", 0, "Usage: pelmor", ""},
        {"--version", 0, "Pelmor ", ""},
        {"--fullscreen", 2, "", "pelmor: unknown option --fullscreen"},
    };
    // Once with nobody running and once beside a running window: never a window, never a
    // hand-over, and the lock stays free for the next start.
    for (const bool beside : {false, true}) {
        std::unique_ptr<PelmorProcess> first;
        if (beside)
            first = startRunning();
        for (const Case& c : cases) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.start(pelmorBinary(), {c.option});
            ASSERT_TRUE(process.waitForFinished(10000)) << c.option.toStdString();
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), c.exitCode) << c.option.toStdString();
            const QString out = QString::fromUtf8(process.readAllStandardOutput());
            const QString err = QString::fromUtf8(process.readAllStandardError());
            EXPECT_TRUE(c.stdoutStart.isEmpty() ? out.isEmpty() : out.startsWith(c.stdoutStart))
                << out.toStdString();
            EXPECT_TRUE(c.stderrStart.isEmpty() ? err.isEmpty() : err.startsWith(c.stderrStart))
                << err.toStdString();
        }
        EXPECT_TRUE(opened().isEmpty()) << opened().join('\n').toStdString();
    }
    // "--" takes the next argument as the file.
    auto first = start({"--", fixture("qcif.rm")});
    EXPECT_TRUE(waitUntil([&] { return wasOpened(fixture("qcif.rm")); }));
}

// The repeat question stays open while repeat-all switches clips behind it, and the start
// waiting for the answer is killed before the answer comes.
TEST_F(SingleInstanceE2E, SenderKilledDuringTheRepeatQuestionWhileClipsSwitch) {
    writeFile(home.configDir() + "/Pelmor.ini", "[Setting]\nList=1\n[Option]\nLoop=1\n");
    // Freed memory filled with garbage, so touching it after the answer fails at once.
    environment.insert("MALLOC_PERTURB_", "190");
    auto first = startRunning({fixture("folder/a1.rm")});
    const TraceLog trace(tracePath());
    auto sender = start({fixture("qcif.rm")});
    QString question;
    ASSERT_TRUE(waitUntil(
        [&] {
            question = x11::waitForWindow(first->pid(), "確認 - Pelmor", 100);
            return !question.isEmpty();
        },
        10000))
        << "no repeat question";
    // Two clip switches behind the question, then the sender goes, then one more switch.
    const qsizetype mark = trace.openedFrom().size();
    EXPECT_TRUE(waitUntil([&] { return trace.openedFrom().size() >= mark + 2; }, 15000));
    sender->raw().kill();
    sender->waitForExit(5000);
    const qsizetype killedAt = trace.openedFrom().size();
    EXPECT_TRUE(waitUntil([&] { return trace.openedFrom().size() >= killedAt + 1; }, 15000));
    x11::key(question, "Return");

    EXPECT_TRUE(waitUntil([&] { return wasOpened(fixture("qcif.rm")); }, 10000))
        << opened().join('\n').toStdString();
    spin(500);
    ASSERT_TRUE(running(*first)) << "the running instance died";
    EXPECT_FALSE(trace.has("error"));
    // It still takes hand-overs.
    bool madeWindow = true;
    EXPECT_EQ(runSecondStart({fixture("qvga.rm")}, madeWindow), 0);
    EXPECT_TRUE(wasOpened(fixture("qvga.rm")));
    EXPECT_TRUE(running(*first));
}

// The exit's error box (the settings cannot be written) is open when a second start comes.
TEST_F(SingleInstanceE2E, SecondStartDuringTheExitWaitsAndBecomesTheNextInstance) {
    QDir().mkpath(home.configDir() + "/Pelmor.ini"); // a folder where the file should be
    auto first = startRunning({fixture("qcif.rm")});
    const QString window = x11::waitForWindow(first->pid());
    x11::key(window, "ctrl+q");
    QString box;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const QString& id : x11::windowsOf(first->pid())) {
                if (id != window)
                    box = id;
            }
            return !box.isEmpty();
        },
        10000))
        << "no error box at exit";

    QProcessEnvironment secondEnvironment = environment;
    const TraceLog secondTrace(home.dir.path() + "/second-trace");
    secondEnvironment.insert("PELMOR_TRACE_FILE", secondTrace.path());
    PelmorProcess second(secondEnvironment);
    ASSERT_TRUE(second.start({fixture("qvga.rm")}));
    // Nobody takes it while the box is open: no second box, the sender keeps trying.
    spin(1500);
    EXPECT_EQ(x11::windowsOf(first->pid()).size(), 2);
    EXPECT_TRUE(running(second)) << "the second start ended while the first was closing";
    EXPECT_FALSE(wasOpened(fixture("qvga.rm")));

    x11::key(box, "Return");
    EXPECT_EQ(first->waitForExit(10000), 0);
    EXPECT_FALSE(x11::waitForWindow(second.pid()).isEmpty())
        << "the second start did not take over";
    EXPECT_TRUE(waitUntil([&] { return secondTrace.openedFrom().contains("qvga.rm"); }))
        << "the handed-over file was lost";
}

// A second start loads only what the hand-over needs, never the toolkit or the engine.
TEST(PelmorCommand, LinksNeitherQtNorTheEngine) {
    const QString libraries = x11::run("ldd", {pelmorBinary()});
    ASSERT_FALSE(libraries.isEmpty());
    for (const char* name : {"libQt6", "libmpv", "libavcodec", "libasound"})
        EXPECT_FALSE(libraries.contains(name)) << name << " in\n" << libraries.toStdString();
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
