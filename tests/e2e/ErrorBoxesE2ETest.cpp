/*
 * Runs the program on an X display with sources that cannot be opened, and checks what it reports
 * and whether it keeps going. Two views are compared: the trace file, which tells what was opened
 * and which errors were reported, and the windows on the display, which tell what the user sees. A
 * test starts one long-lived process, then passes further sources to it through short-lived second
 * processes that share its environment. Trace positions taken before an action limit later checks
 * to the events that followed it.
 */
#include "LocalWebServer.h"
#include "TestSupport.h"
#include "TraceLog.h"
#include "XDriver.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// The real program with lists and clips that fail: what it opens, the "Error" boxes it
// shows (never more than one at a time), and that it plays on and can be left meanwhile.
class ErrorBoxesE2E : public ::testing::Test {
protected:
    // trace takes its path from home, so home has to stay declared before it.
    ErrorBoxesE2E() : trace(home.dir.path() + "/trace") {
        environment = home.environment();
        environment.insert("PELMOR_TRACE_FILE", trace.path());
    }

    // The settings are written before the process is created, so they are in place when it starts.
    void startWith(const QStringList& arguments, const QByteArray& ini = {}) {
        if (!ini.isEmpty())
            writeFile(home.configDir() + "/Pelmor.ini", ini);
        running = std::make_unique<PelmorProcess>(environment);
        ASSERT_TRUE(running->start(arguments));
        window = x11::waitForWindow(running->pid());
        ASSERT_FALSE(window.isEmpty());
    }

    // The second process must exit with 0 within 20 seconds; that exit is the sign that the
    // running window took the source. Take any trace mark before calling this, as events may
    // arrive before it returns.
    void handOver(const QString& source) {
        PelmorProcess second(environment);
        ASSERT_TRUE(second.start({source}));
        ASSERT_EQ(second.waitForExit(20000), 0) << "the running window did not answer";
    }

    // Not const, because each call also raises mostBoxesAtOnce. The maximum covers only the
    // moments at which this is called, so waits that should notice overlapping boxes have to poll
    // it.
    QStringList errorBoxes() {
        QStringList boxes;
        for (const QString& id : x11::windowsOf(running->pid()))
            if (x11::run("xdotool", {"getwindowname", id}).trimmed() == "Error")
                boxes << id;
        mostBoxesAtOnce = std::max(mostBoxesAtOnce, int(boxes.size()));
        return boxes;
    }

    // Waits for done while counting the boxes open at once.
    bool waitWatchingBoxes(const std::function<bool()>& done, int timeoutMs = 15000) {
        return waitUntil(
            [&] {
                // Called for its side effect on the maximum; the list itself is dropped.
                errorBoxes();
                return done();
            },
            timeoutMs);
    }

    int errorsFrom(qsizetype mark) const {
        int count = 0;
        for (const TraceEvent& event : trace.eventsFrom(mark))
            count += event.kind == "error";
        return count;
    }

    // Closes the one box that is open and waits until it is gone.
    void closeTheBox() {
        QStringList boxes;
        // The condition assigns boxes, so the ids that ended the wait are still at hand below.
        ASSERT_TRUE(waitWatchingBoxes([&] { return !(boxes = errorBoxes()).isEmpty(); }));
        ASSERT_EQ(boxes.size(), 1);
        x11::key(boxes[0], "Return");
        // Waits for this one id to vanish, not for an empty screen: with several failures pending,
        // the next box may open as soon as this one closes.
        ASSERT_TRUE(waitWatchingBoxes([&] { return !errorBoxes().contains(boxes[0]); }, 5000));
    }

    ProcessHome home;
    TraceLog trace;
    QProcessEnvironment environment;
    std::unique_ptr<PelmorProcess> running;
    QString window;
    int mostBoxesAtOnce = 0;
};

// The listener lines stand before the clip in both lists, so the clip opening shows that the
// player got past them. The local list names the clip by its full path, the web list by a bare
// name that must resolve to the server's address.
TEST_F(ErrorBoxesE2E, APlaylistNeverMakesThePlayerListenFromTheDiskOrTheWeb) {
    const QTemporaryDir dir = mediaFolder();
    ASSERT_TRUE(QFile::copy(fixture("qcif.rm"), dir.path() + "/qcif.rm"));
    const ListenerUrls listeners;
    writeFile(dir.path() + "/local.m3u",
              "#EXTM3U\n" + listeners.lines() + dir.path().toUtf8() + "/qcif.rm\n");
    writeFile(dir.path() + "/web.m3u", "#EXTM3U\n" + listeners.lines() + "qcif.rm\n");
    LocalWebServer web(dir.path());

    startWith({dir.path() + "/local.m3u"});
    ASSERT_TRUE(waitWatchingBoxes([&] { return trace.has("opened", 0, dir.path() + "/qcif.rm"); }));
    EXPECT_TRUE(listeners.listening().isEmpty());
    closeTheBox();

    const qsizetype mark = trace.size();
    handOver(web.url("web.m3u"));
    ASSERT_TRUE(waitWatchingBoxes([&] { return trace.has("opened", mark, web.url("qcif.rm")); }));
    EXPECT_TRUE(listeners.listening().isEmpty());
    closeTheBox();
    // One error for each list, however many listener lines it holds.
    EXPECT_EQ(errorsFrom(0), 2);
    EXPECT_EQ(mostBoxesAtOnce, 1);
    EXPECT_TRUE(listeners.listening().isEmpty());
}

TEST_F(ErrorBoxesE2E, ListsOfMissingEntriesShowOneBoxAndTheUserCanLeave) {
    const QTemporaryDir dir = mediaFolder();
    QByteArray missing;
    for (int n = 1; n <= 300; ++n)
        missing += dir.path().toUtf8() + "/gone" + QByteArray::number(n) + ".rm\n";
    writeFile(dir.path() + "/gone.m3u", "#EXTM3U\n" + missing);
    writeFile(dir.path() + "/gone.ram", missing);

    startWith({dir.path() + "/gone.m3u"});
    for (const QString list : {"gone.m3u", "gone.ram"}) {
        SCOPED_TRACE(list.toStdString());
        // The first list was given at start-up, so its error may already be in the trace; counting
        // from 0 keeps it. The second is marked just before its hand-over.
        const qsizetype mark = list == "gone.m3u" ? 0 : trace.size();
        if (list == "gone.ram")
            handOver(dir.path() + "/" + list);
        ASSERT_TRUE(waitWatchingBoxes([&] { return errorsFrom(mark) > 0; }, 30000));
        closeTheBox();
        // Nothing more comes of the list.
        spin(500);
        EXPECT_TRUE(errorBoxes().isEmpty());
        // 300 missing entries add up to a single error.
        EXPECT_EQ(errorsFrom(mark), 1);
    }
    EXPECT_EQ(mostBoxesAtOnce, 1);
    x11::key(window, "ctrl+q");
    EXPECT_EQ(running->waitForExit(15000), 0);
}

TEST_F(ErrorBoxesE2E, BoxesLeftOpenNeverHoldUpPlayback) {
    const QTemporaryDir dir = mediaFolder();
    startWith({});
    // A dozen clips without a readable header, each handed over while the boxes stay open.
    for (int n = 1; n <= 12; ++n) {
        const QString clip = dir.path() + QString("/broken%1.rm").arg(n);
        ASSERT_TRUE(QFile::copy(fixture("random.rm"), clip));
        const qsizetype mark = trace.size();
        handOver(clip);
        // Each clip's error must reach the trace although no earlier box has been closed.
        ASSERT_TRUE(waitWatchingBoxes([&] { return errorsFrom(mark) == 1; }));
    }
    const qsizetype good = trace.size();
    handOver(fixture("qcif.rm"));
    ASSERT_TRUE(waitWatchingBoxes([&] { return trace.has("state", good, "3"); }));
    EXPECT_EQ(trace.openedFrom(good), QStringList{"qcif.rm"});
    EXPECT_TRUE(waitUntil([&] { return trace.has("frame", good); }));

    int closed = 0;
    // The limit of 20 ends the loop if boxes keep coming or one cannot be closed.
    while (!errorBoxes().isEmpty() && closed < 20) {
        closeTheBox();
        ++closed;
        spin(200); // the next box, if one waits
    }
    // Twelve boxes closed with never more than one seen at once: the later ones waited their turn.
    EXPECT_EQ(closed, 12);
    EXPECT_EQ(mostBoxesAtOnce, 1);
    // Closing the boxes must not have opened anything else.
    EXPECT_EQ(trace.openedFrom(good), QStringList{"qcif.rm"});
}

TEST_F(ErrorBoxesE2E, RepeatAllGoesOnBehindAnOpenBox) {
    // A list whose first entry is missing, then two clips; repeat-all plays the folder.
    const QTemporaryDir dir = mediaFolder();
    ASSERT_TRUE(QFile::copy(fixture("folder/a1.rm"), dir.path() + "/b.rm"));
    ASSERT_TRUE(QFile::copy(fixture("folder/a2.rm"), dir.path() + "/c.rm"));
    writeFile(dir.path() + "/a.ram", "gone.rm\nb.rm\n");

    startWith({dir.path() + "/a.ram"}, "[Option]\nLoop=1\n");
    ASSERT_TRUE(waitWatchingBoxes([&] { return !errorBoxes().isEmpty(); }));
    const qsizetype boxShown = trace.size();
    // With the box left open, the window follows the clips as they play and end, round the
    // folder and into the list again.
    EXPECT_TRUE(waitWatchingBoxes([&] {
        // b.rm coming after c.rm shows that playback went past the folder's end and started round
        // again.
        return trace.openedFrom(boxShown).mid(0, 2) == QStringList{"c.rm", "b.rm"};
    })) << "box seen after event "
        << boxShown << " of\n"
        << readFile(trace.path()).toStdString();
    EXPECT_EQ(mostBoxesAtOnce, 1);
}

TEST_F(ErrorBoxesE2E, AStartUpArgumentThatFailsAtOnceHasItsBoxOverTheWindow) {
    const QTemporaryDir dir = mediaFolder();
    for (const QString& argument : {dir.path(), QString("gopher://example.com/a.rm")}) {
        SCOPED_TRACE(argument.toStdString());
        startWith({argument});
        QStringList boxes;
        ASSERT_TRUE(waitUntil([&] { return !(boxes = errorBoxes()).isEmpty(); }));
        const QRect main = x11::clientGeometry(window);
        const QRect box = x11::clientGeometry(boxes[0]);
        // Only the box's centre has to lie within the window, so a box larger than the window
        // still passes.
        EXPECT_TRUE(main.contains(box.center()))
            << "box at " << box.x() << "," << box.y() << ", window at " << main.x() << ","
            << main.y() << " " << main.width() << "x" << main.height();
        // Ends this round's program first, so the next argument is again a start-up argument and
        // not a hand-over to a running window.
        running.reset();
    }
}

} // namespace
