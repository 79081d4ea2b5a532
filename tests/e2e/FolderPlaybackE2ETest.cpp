#include "TestSupport.h"
#include "TraceLog.h"
#include "XDriver.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

using namespace testing_support;

namespace {

// A real pelmor playing the three-clip fixture folder, watched through its trace. The clips
// last 2 s each, so a whole round of the folder fits in a few seconds.
class FolderPlaybackE2E : public ::testing::Test {
protected:
    void start(const QByteArray& ini, const QString& clip) {
        writeFile(home.configDir() + "/Pelmor.ini", ini);
        QProcessEnvironment environment = home.environment();
        environment.insert("PELMOR_TRACE_FILE", trace.path());
        pelmor = std::make_unique<PelmorProcess>(environment);
        ASSERT_TRUE(pelmor->start({fixture("folder/" + clip)}));
        window = x11::waitForWindow(pelmor->pid());
        ASSERT_FALSE(window.isEmpty()) << "no window titled Pelmor";
    }

    // Waits until the clip opened from position `from` on has reached the playing state.
    bool waitPlaying(const QString& clip, qsizetype from = 0) {
        return waitUntil(
            [&] {
                const QList<TraceEvent> events = trace.eventsFrom(from);
                bool open = false;
                for (const TraceEvent& event : events) {
                    if (event.kind == "opened")
                        open = event.text.endsWith("/" + clip);
                    else if (open && event.kind == "state" && event.text == "3")
                        return true;
                }
                return false;
            },
            15000);
    }

    ProcessHome home;
    TraceLog trace{home.dir.path() + "/trace"};
    std::unique_ptr<PelmorProcess> pelmor;
    QString window;
};

TEST_F(FolderPlaybackE2E, RepeatAllAtStartWalksTheFolderAndWrapsToTheFirstClip) {
    ASSERT_NO_FATAL_FAILURE(start("[Setting]\nRep=0\n[Option]\nLoop=1\n", "a1.rm"));
    const QStringList round = {"a1.rm", "a2.rm", "a3.rm", "a1.rm"};
    EXPECT_TRUE(waitUntil([&] { return trace.openedFrom().size() >= round.size(); }, 30000));
    EXPECT_EQ(trace.openedFrom().mid(0, round.size()), round);
    EXPECT_FALSE(trace.has("error"));
}

TEST_F(FolderPlaybackE2E, RepeatAllWithRepStopsAfterTheLastClip) {
    // Starting at the second clip keeps the run short; the end of the list is what matters.
    ASSERT_NO_FATAL_FAILURE(start("[Setting]\nRep=1\n[Option]\nLoop=1\n", "a2.rm"));
    ASSERT_TRUE(waitPlaying("a3.rm", 0));
    const qsizetype lastOpened = trace.after("opened");
    ASSERT_TRUE(waitUntil([&] { return trace.has("closed", lastOpened); }, 15000))
        << "the last clip never ended";
    // A switch would set the next source at once; well past that, nothing has opened.
    spin(2500);
    EXPECT_EQ(trace.openedFrom(), QStringList({"a2.rm", "a3.rm"}));
    EXPECT_FALSE(trace.has("error"));
}

TEST_F(FolderPlaybackE2E, DownAndUpKeysSwitchToTheNextAndThePreviousClip) {
    ASSERT_NO_FATAL_FAILURE(start("", "a1.rm"));
    ASSERT_TRUE(waitPlaying("a1.rm"));

    const struct {
        const char* key;
        QString clip;
    } steps[] = {{"Down", "a2.rm"}, {"Up", "a1.rm"}};
    for (const auto& step : steps) {
        const qsizetype mark = trace.size();
        x11::key(window, step.key);
        EXPECT_TRUE(waitUntil([&] { return !trace.openedFrom(mark).isEmpty(); }))
            << step.key << " opened nothing";
        EXPECT_EQ(trace.openedFrom(mark), QStringList{step.clip}) << step.key;
    }
}

TEST_F(FolderPlaybackE2E, StopDuringRepeatAllNeitherRepeatsNorAdvancesUntilPlayedAgain) {
    ASSERT_NO_FATAL_FAILURE(start("[Option]\nLoop=1\n", "a1.rm"));
    ASSERT_TRUE(waitPlaying("a1.rm"));

    const qsizetype stopped = trace.size();
    x11::key(window, "BackSpace");
    ASSERT_TRUE(waitUntil([&] { return trace.has("closed", stopped); })) << "stop ended nothing";
    spin(2000);
    EXPECT_EQ(trace.openedFrom(stopped), QStringList{});

    // Playing again starts the stopped clip, and repeat-all goes on from it.
    const qsizetype played = trace.size();
    x11::key(window, "space");
    EXPECT_TRUE(waitUntil([&] { return trace.openedFrom(played).size() >= 2; }, 15000));
    EXPECT_EQ(trace.openedFrom(played).mid(0, 2), QStringList({"a1.rm", "a2.rm"}));
}

// A large folder handed over is read on a worker for a while after its clip opened: Down
// pressed meanwhile plays the next entry once the list is there.
TEST_F(FolderPlaybackE2E, DownWhileAHandedOverFolderIsReadPlaysTheNextClip) {
    ASSERT_NO_FATAL_FAILURE(start("", "a1.rm"));
    ASSERT_TRUE(waitPlaying("a1.rm"));

    // 30,000 entries: the first two are clips, the others empty files listed by name.
    QTemporaryDir big = mediaFolder();
    const QString first = big.path() + "/c000000.rm";
    ASSERT_TRUE(QFile::copy(fixture("folder/a2.rm"), first));
    ASSERT_TRUE(QFile::copy(fixture("folder/a3.rm"), big.path() + "/c000001.rm"));
    for (int i = 2; i < 30000; ++i) {
        QFile entry(big.path() + QString("/c%1.rm").arg(i, 6, 10, QChar('0')));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    }

    x11::focus(window);
    const qsizetype mark = trace.size();
    PelmorProcess second(pelmor->raw().processEnvironment());
    ASSERT_TRUE(second.start({first}));
    ASSERT_TRUE(waitUntil([&] { return trace.openedFrom(mark) == QStringList{"c000000.rm"}; }))
        << "the hand-over opened nothing";
    // At once, while the folder is read: no focusing first, the window has the focus.
    const qint64 pressed = QDateTime::currentMSecsSinceEpoch();
    x11::run("xdotool", {"key", "Down"});

    EXPECT_TRUE(waitUntil([&] { return trace.openedFrom(mark).size() >= 2; })) << "Down was lost";
    EXPECT_EQ(trace.openedFrom(mark), QStringList({"c000000.rm", "c000001.rm"}));
    EXPECT_EQ(second.waitForExit(), 0);
    for (const TraceEvent& event : trace.eventsFrom(mark))
        if (event.kind == "listed" && event.ms < pressed)
            std::cout << "note: the folder was listed " << pressed - event.ms
                      << " ms before Down was sent\n";
}

} // namespace
