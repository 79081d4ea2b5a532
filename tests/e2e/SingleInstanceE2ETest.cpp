#include "TestSupport.h"
#include "TraceLog.h"
#include "XDriver.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sys/file.h>
#include <unistd.h>
#include <xcb/xcb.h>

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
        {"-h", 0, "Usage: pelmor", ""},
        {"--version", 0, "Pelmor ", ""},
        {"-V", 0, "Pelmor ", ""},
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

// A relative name means the file in the folder where it was typed, for the first start (whose
// folder is listed) and for a second one started from another folder, where the running
// window's own folder holds a clip of the same name.
TEST_F(SingleInstanceE2E, RelativeNamesMeanTheFileWhereTheyWereTyped) {
    const QTemporaryDir media = mediaFolder();
    // The folders as the processes see them, links resolved.
    const QString root = QDir(media.path()).canonicalPath();
    const QString first = root + "/first";
    const QString second = root + "/second folder";
    QDir().mkpath(first);
    QDir().mkpath(second);
    for (const char* name : {"a1.rm", "a2.rm", "a3.rm"})
        QFile::copy(fixture(QString("folder/") + name), first + "/" + name);
    QFile::copy(fixture("qcif.rm"), first + "/clip.rm");
    QFile::copy(fixture("qvga.rm"), second + "/clip.rm");
    const TraceLog trace(tracePath());

    PelmorProcess running(environment);
    running.raw().setWorkingDirectory(first);
    ASSERT_TRUE(running.start({"a1.rm"}));
    const QString window = x11::waitForWindow(running.pid());
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return wasOpened(first + "/a1.rm"); }))
        << opened().join('\n').toStdString();
    // The clip's folder is listed: Down plays the next clip of it.
    ASSERT_TRUE(waitUntil([&] { return trace.has("state", 0, "3"); })) << "never played";
    x11::key(window, "Down");
    EXPECT_TRUE(waitUntil([&] { return trace.openedFrom().contains("a2.rm"); }))
        << trace.openedFrom().join(' ').toStdString();

    PelmorProcess sender(environment);
    sender.raw().setWorkingDirectory(second);
    ASSERT_TRUE(sender.start({"./clip.rm"}));
    EXPECT_EQ(sender.waitForExit(), 0);
    EXPECT_TRUE(waitUntil([&] { return opened().contains(second + "/clip.rm"); }))
        << opened().join('\n').toStdString();
    EXPECT_FALSE(wasOpened(first + "/clip.rm"));
}

// A lock held by something that never answers (this test process): the start says so and
// fails, instead of ending as if it had handed over; a holder that goes meanwhile leaves it
// the lock.
TEST_F(SingleInstanceE2E, AHandOverNobodyAnswersFailsOnStandardError) {
    const QString lock = home.runtimeDir() + "/PelmornoMutexDayo.lock";
    auto holdLock = [&] {
        const int fd =
            ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        return fd;
    };
    int held = holdLock();
    QProcess start;
    start.setProcessEnvironment(environment);
    start.start(pelmorBinary(), {fixture("qcif.rm")});
    ASSERT_TRUE(start.waitForFinished(30000));
    EXPECT_EQ(start.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(start.exitCode(), 1);
    const QString errors = QString::fromUtf8(start.readAllStandardError());
    EXPECT_TRUE(errors.contains("pelmor: the instance lock " + lock +
                                " is held, but no Pelmor answers; nothing was opened"))
        << errors.toStdString();
    EXPECT_TRUE(opened().isEmpty());
    ::close(held);

    held = holdLock();
    PelmorProcess waiting(environment);
    ASSERT_TRUE(waiting.start({fixture("qvga.rm")}));
    spin(500);
    ASSERT_TRUE(running(waiting)) << "the start gave up at once";
    ::close(held);
    EXPECT_FALSE(x11::waitForWindow(waiting.pid()).isEmpty()) << "the start did not take over";
    EXPECT_TRUE(waitUntil([&] { return wasOpened(fixture("qvga.rm")); }));
}

// The startup-notification messages sent to the X root window, as a launcher's monitor sees
// them: pieces of 20 bytes put together per sending window.
class StartupMessages {
public:
    StartupMessages() : connection(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        begin = atom("_NET_STARTUP_INFO_BEGIN");
        more = atom("_NET_STARTUP_INFO");
    }
    ~StartupMessages() { xcb_disconnect(connection); }

    QStringList received() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == begin)
                    pending[message->window].clear();
                if (message->type == begin || message->type == more) {
                    const QByteArray piece(reinterpret_cast<const char*>(message->data.data8), 20);
                    QByteArray& text = pending[message->window];
                    const qsizetype end = piece.indexOf('\0');
                    text += end < 0 ? piece : piece.left(end);
                    if (end >= 0)
                        messages << QString::fromUtf8(text);
                }
            }
            std::free(event);
        }
        return messages;
    }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    xcb_connection_t* connection;
    xcb_atom_t begin = XCB_ATOM_NONE;
    xcb_atom_t more = XCB_ATOM_NONE;
    std::map<xcb_window_t, QByteArray> pending;
    QStringList messages;
};

// A launcher shows busy feedback for a start until the started program ends its startup id:
// the first start's when its window shows, a second start's once the running window came up
// for it, with a file or without.
TEST_F(SingleInstanceE2E, EveryStartEndsTheLaunchersStartupNotification) {
    StartupMessages monitor;
    environment.insert("DESKTOP_STARTUP_ID", "pelmor-test-first_TIME10");
    auto first = startRunning({fixture("qcif.rm")});
    EXPECT_TRUE(waitUntil([&] {
        return monitor.received().contains("remove: ID=pelmor-test-first_TIME10");
    })) << monitor.received().join('\n').toStdString();

    const struct {
        const char* id;
        QStringList arguments;
    } seconds[] = {{"pelmor-test-second_TIME20", {fixture("qvga.rm")}},
                   {"pelmor-test-raise_TIME30", {}}};
    for (const auto& second : seconds) {
        SCOPED_TRACE(second.id);
        environment.insert("DESKTOP_STARTUP_ID", second.id);
        bool madeWindow = true;
        EXPECT_EQ(runSecondStart(second.arguments, madeWindow), 0);
        EXPECT_FALSE(madeWindow);
        EXPECT_TRUE(waitUntil([&] {
            return monitor.received().contains(QString("remove: ID=") + second.id);
        })) << monitor.received().join('\n').toStdString();
    }
    EXPECT_TRUE(running(*first));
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
