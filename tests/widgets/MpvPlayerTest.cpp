/*
 * Drives MpvPlayer through the real engine with fixture clips, lists and URLs, and checks what it
 * reports through signals and getters. Each fixture test gets a new player on a null audio driver
 * and a Recorder that logs its signals. A test typically sets a source, waits with a deadline
 * until a report or state arrives, then compares the log. Reports pile up over a test, so counts
 * such as "opened twice" include earlier clips unless the test clears the list. Where nothing more
 * may happen, the test lets some time pass before it counts again.
 */
#include "playback/MpvPlayer.h"

#include "LocalWebServer.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>

using namespace testing_support;

namespace {

// What the control reported, in order.
struct Recorder {
    // One clipOpened report; name and url stay paired so that a test can check both for the same
    // clip.
    struct Opened {
        QString name;
        QString url;
    };
    QList<Opened> opened;
    // Counts clipClosed over the whole test and is not reset between cases, so loops compare it
    // with a value taken beforehand.
    int closed = 0;
    QList<int> states;
    QList<std::pair<int, QString>> errors;
    QStringList order; // "open", "close", "error", "state:N"

    // The lambdas capture this, so a Recorder has to stay where it was built while the player
    // reports. Connecting here also puts these handlers ahead of those a test adds later, and Qt
    // calls directly connected handlers in connection order.
    explicit Recorder(PlayerControl& player) {
        QObject::connect(&player, &PlayerControl::clipOpened,
                         [this](const QString& name, const QString& url) {
                             opened.append({name, url});
                             order << "open";
                         });
        QObject::connect(&player, &PlayerControl::clipClosed, [this] {
            ++closed;
            order << "close";
        });
        // The state is logged by its number, so "state:0" in order is the stopped state.
        QObject::connect(&player, &PlayerControl::playStateChange, [this](int state) {
            states << state;
            order << QString("state:%1").arg(state);
        });
        QObject::connect(&player, &PlayerControl::errorMessage,
                         [this](int severity, const QString& text) {
                             errors.append({severity, text});
                             order << "error";
                         });
    }
};

// Pairs a player with the log of its signals. A test that needs other engine options or a parent
// widget builds its own player.
class MpvPlayerTest : public ::testing::Test {
protected:
    // A null audio driver keeps the runs independent of the machine's sound setup.
    MpvPlayerTest() : player(nullptr, audioFree()), events(player) { player.resize(320, 240); }

    // Static, because it runs in the constructor's initializer list before the player exists. The
    // full-screen test uses it as well for its second player.
    static EngineOptions audioFree() {
        EngineOptions options;
        options.audioOutput = "null";
        return options;
    }

    // Only hands over the source; the tests follow it with waitOpened or waitState before they
    // look at results.
    void open(const QString& name) { player.setSource(MediaSource::localFile(fixture(name))); }
    // Looks at the present state, not at a change: it succeeds at once if the player is already in
    // that state. After a new source, wait for the opening first, or the former clip's Playing may
    // satisfy it.
    bool waitState(int state, int ms = 8000) {
        return waitUntil([&] { return player.getPlayState() == state; }, ms);
    }
    // The count is a total since the test began or last cleared opened, so a replay is awaited
    // with 2, not 1.
    bool waitOpened(int count, int ms = 8000) {
        return waitUntil([&] { return events.opened.size() >= count; }, ms);
    }

    // Must stay declared before events: members are built in declaration order, and the Recorder
    // connects to this player in its constructor.
    MpvPlayer player;
    Recorder events;
};

// Four clips go through one player without a stop between them, so values left over from the
// former clip would show up. A clip without a title gives an empty one, and sound alone gives a
// size of 0 by 0.
TEST_F(MpvPlayerTest, OpensClipsWithPlainPathTitleSizeAndLength) {
    struct Case {
        const char* file;
        QString title;
        int width;
        int height;
    };
    const std::vector<Case> cases = {
        {"qcif.rm", "Pelmor Test Clip", 176, 144},
        {"cif.rm", "", 352, 288},
        {"audio.ra", "Audio Only", 0, 0},
        {"tone.mp3", "MP3 Tone", 0, 0},
    };
    EXPECT_TRUE(player.isEngineReady());
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        open(c.file);
        // The log is not cleared in this loop, so the count rises with each clip: the fourth one
        // waits for four openings.
        ASSERT_TRUE(waitOpened(++count));
        EXPECT_EQ(events.opened.last().url, fixture(c.file));
        EXPECT_EQ(events.opened.last().name, c.file);
        EXPECT_EQ(player.getTitle(), c.title);
        EXPECT_EQ(player.getClipWidth(), c.width);
        EXPECT_EQ(player.getClipHeight(), c.height);
        ASSERT_TRUE(waitState(PlayState::Playing));
        // The length may still be unknown when Playing is reported, so it is awaited before its
        // value is compared.
        ASSERT_TRUE(waitUntil([&] { return player.getLength() > 0; }));
        // Accepts 2900 to 3100 ms.
        EXPECT_NEAR(player.getLength(), 3000, 100);
        EXPECT_FALSE(player.cannotSeek());
    }
    EXPECT_TRUE(events.errors.isEmpty());
}

TEST_F(MpvPlayerTest, PausesSeeksStopsAndPlaysAgain) {
    open("long.rm");
    ASSERT_TRUE(waitState(PlayState::Playing));
    player.pause();
    ASSERT_TRUE(waitState(PlayState::Paused));

    // The position answers the seek at once, so stepping from a timer moves on.
    player.setPosition(10'000);
    EXPECT_EQ(player.getPosition(), 10'000);
    ASSERT_TRUE(waitState(PlayState::Paused));
    // The exact value above is the requested place; from here the engine may answer with its own,
    // within 9850 to 10150 ms.
    EXPECT_NEAR(player.getPosition(), 10'000, 150);

    player.play();
    ASSERT_TRUE(waitState(PlayState::Playing));
    // 10300 lies above the tolerance of the seek, so the position has to move on by playing to get
    // there.
    ASSERT_TRUE(waitUntil([&] { return player.getPosition() > 10'300; }));

    player.stop();
    ASSERT_TRUE(waitState(PlayState::Stopped));
    // A stop by the user closes the clip just as its end does, and is reported once.
    EXPECT_EQ(events.closed, 1);
    EXPECT_TRUE(player.cannotSeek());

    player.play();
    ASSERT_TRUE(waitOpened(2));
    // play() after stop() opens the last source again without a new setSource, which gives a
    // second clipOpened.
    EXPECT_EQ(events.opened.last().url, fixture("long.rm"));
    ASSERT_TRUE(waitState(PlayState::Playing));
    // The replay starts from the beginning; had it resumed where it was stopped, the position
    // would be above 10300.
    EXPECT_LT(player.getPosition(), 2000);
    EXPECT_TRUE(events.errors.isEmpty());
}

TEST_F(MpvPlayerTest, ClipEndClosesAndPlayReplaysIt) {
    open("qcif.rm");
    ASSERT_TRUE(waitState(PlayState::Playing));
    // The clip lasts about 3000 ms, so this leaves roughly half a second until its natural end.
    player.setPosition(2'500);
    ASSERT_TRUE(waitUntil([&] { return events.closed == 1; }));
    ASSERT_TRUE(waitState(PlayState::Stopped));

    player.play();
    ASSERT_TRUE(waitOpened(2));
    EXPECT_EQ(events.opened[1].url, fixture("qcif.rm"));
    ASSERT_TRUE(waitState(PlayState::Playing));
    // Checks the first opening only: one state is reported before the clip opens and the next one
    // after it. Later entries, such as the close and the replay, are not compared.
    EXPECT_EQ(events.order.mid(0, 3), (QStringList{"state:1", "open", "state:3"}));
}

TEST_F(MpvPlayerTest, PlayFromInsideClipClosedReplays) {
    // Repeat-one plays the clip again from its clip-closed handler.
    QObject::connect(&player, &PlayerControl::clipClosed, [&] {
        // The Recorder connected first, so closed is already 1 when this handler runs for the
        // first end. The test limits the replay to that one; otherwise the clip would start again
        // at each close.
        if (events.closed == 1)
            player.play();
    });
    open("folder/a1.rm");
    ASSERT_TRUE(waitState(PlayState::Playing));
    player.setPosition(1'800);
    ASSERT_TRUE(waitOpened(2));
    EXPECT_EQ(events.opened[1].url, fixture("folder/a1.rm"));
    ASSERT_TRUE(waitState(PlayState::Playing));
}

// A source that cannot be opened gives an error with the General severity, naming both the path
// and the engine's reason, and leaves the player stopped.
TEST_F(MpvPlayerTest, BrokenInputsReportGeneralErrorsWithoutOpening) {
    const QString missing = fixture("no-such-clip.rm");
    const std::vector<std::pair<QString, QString>> cases = {
        {fixture("random.rm"), "unrecognized file format"},
        {missing, "No such file"},
    };
    for (const auto& [path, detail] : cases) {
        SCOPED_TRACE(path.toStdString());
        // Emptied per case, so that errors[0] belongs to the path under test and not to the one
        // before.
        events.errors.clear();
        player.setSource(MediaSource::localFile(path));
        ASSERT_TRUE(waitUntil([&] { return !events.errors.isEmpty(); }));
        EXPECT_EQ(events.errors[0].first, PlayerControl::General);
        EXPECT_TRUE(events.errors[0].second.contains(path));
        EXPECT_TRUE(events.errors[0].second.contains(detail))
            << events.errors[0].second.toStdString();
        EXPECT_EQ(player.getPlayState(), PlayState::Stopped);
    }
    EXPECT_TRUE(events.opened.isEmpty());
    // A clip that never opened is not reported as closed either; openings and closings stay in
    // pairs.
    EXPECT_EQ(events.closed, 0);

    // Half a clip plays what it has or fails; either way the control comes back to rest.
    open("truncated.rm");
    ASSERT_TRUE(waitUntil([&] { return events.closed == 1 || events.errors.size() > 2; }, 10000));
    ASSERT_TRUE(waitState(PlayState::Stopped));
    // Holds for both outcomes: one opening with one closing if the half clip played, none of
    // either if it failed.
    EXPECT_EQ(events.opened.size(), events.closed);
}

// Names a device that does not exist, so it needs its own options instead of the fixture's null
// driver. Losing the sound must neither raise an error nor keep a clip from reaching its end, even
// one with sound alone.
TEST(MpvPlayerAudio, WithoutAUsableAudioDeviceClipsPlaySilentlyToTheirEnd) {
    EngineOptions options;
    options.audioOutput = "alsa";
    options.audioDevice = "alsa/pelmor-no-such-device";
    MpvPlayer player(nullptr, options);
    Recorder events(player);

    for (const char* clip : {"folder/a1.rm", "audio.ra"}) {
        // Taken before the source is set, so that the wait is for this clip's own close.
        const int closed = events.closed;
        player.setSource(MediaSource::localFile(fixture(clip)));
        ASSERT_TRUE(waitUntil([&] { return events.closed == closed + 1; })) << clip;
        EXPECT_TRUE(events.errors.isEmpty()) << events.errors.value(0).second.toStdString();
    }
    EXPECT_EQ(events.opened.size(), 2);
}

TEST_F(MpvPlayerTest, RamFilePlaysItsEntriesInOrder) {
    open("two.ram");
    ASSERT_TRUE(waitOpened(1));
    EXPECT_EQ(events.opened[0].url, fixture("qcif.rm"));
    ASSERT_TRUE(waitState(PlayState::Playing));
    // The first entry lasts about 3000 ms; its end, 300 ms on, has to bring up the second without
    // a call from outside.
    player.setPosition(2'700);
    ASSERT_TRUE(waitOpened(2));
    EXPECT_EQ(events.opened[1].url, fixture("qvga.rm"));
    EXPECT_EQ(player.getTitle(), "QVGA");
    EXPECT_EQ(player.getClipWidth(), 320);
    // Between the entries the control is contacting, never stopped.
    const int firstOpen = events.order.indexOf("open");
    const int secondOpen = events.order.lastIndexOf("open");
    // The slice runs from the first opening up to, but not including, the second. contains()
    // compares whole entries, so only an exact "state:0" counts.
    EXPECT_FALSE(events.order.mid(firstOpen, secondOpen - firstOpen).contains("state:0"))
        << events.order.join(' ').toStdString();
    EXPECT_TRUE(events.errors.isEmpty());
}

TEST_F(MpvPlayerTest, RamFileSkipsCommentsAndStopsAtStopLine) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/sub");
    QFile::copy(fixture("folder/a1.rm"), dir.path() + "/sub/a1.rm");
    // Relative entries are looked up beside the list. Of these lines, missing.rm fails, sub/a1.rm
    // plays, and qcif.rm comes after the stop line and must not open. The upper-case extension
    // still has to be taken as a list.
    writeFile(dir.path() + "/list.RAM",
              "# a missing clip, then one beside the list\n\nmissing.rm\nsub/a1.rm\n"
              "--stop--\nfile://" +
                  fixture("qcif.rm").toUtf8() + "\n");
    player.setSource(MediaSource::localFile(dir.path() + "/list.RAM"));
    ASSERT_TRUE(waitOpened(1));
    EXPECT_EQ(events.opened[0].url, dir.path() + "/sub/a1.rm");
    // The failed entry has already been reported by the time the next one opens.
    ASSERT_EQ(events.errors.size(), 1);
    EXPECT_TRUE(events.errors[0].second.contains(dir.path() + "/missing.rm"));
    ASSERT_TRUE(waitState(PlayState::Playing));
    player.setPosition(1'800);
    ASSERT_TRUE(waitUntil([&] { return events.closed == 1; }));
    ASSERT_TRUE(waitState(PlayState::Stopped));
    // Gives an entry after the stop line time to open, so that the count below means something.
    spin(300);
    EXPECT_EQ(events.opened.size(), 1);
}

TEST_F(MpvPlayerTest, SourcesOutsideFilesAndStreamingUrlsNeverReachTheEngine) {
    QTemporaryDir dir;
    // What the engine would do with them: run a filter graph, open a local file, listen.
    const QStringList refused = {
        "av://lavfi:sine=frequency=440",
        "edl://" + fixture("qcif.rm"),
        "tcp://127.0.0.1:39931?listen=1",
        "memory://#EXTM3U",
    };
    for (const QString& source : refused) {
        SCOPED_TRACE(source.toStdString());
        events.errors.clear();
        player.setSource(MediaSource::url(source));
        ASSERT_TRUE(waitUntil([&] { return !events.errors.isEmpty(); }));
        EXPECT_EQ(events.errors[0].first, PlayerControl::General);
        // The message repeats the source as it was given, right after the fixed text.
        EXPECT_TRUE(events.errors[0].second.startsWith("クリップを開けません: " + source));
        // Leaves room for a second report, for instance from the engine, which would make the
        // count 2.
        spin(100);
        EXPECT_EQ(events.errors.size(), 1);
        EXPECT_TRUE(events.opened.isEmpty());
    }

    // In a .ram the refused lines are named once and the others play.
    events.errors.clear();
    writeFile(dir.path() + "/mixed.ram",
              "av://lavfi:sine\npnm://h/a.ra\nfile://" + fixture("qcif.rm").toUtf8() + "\n");
    player.setSource(MediaSource::localFile(dir.path() + "/mixed.ram"));
    ASSERT_TRUE(waitOpened(1));
    EXPECT_EQ(events.opened[0].url, fixture("qcif.rm"));
    // Both refused lines share one message, which names the first of them.
    ASSERT_EQ(events.errors.size(), 1);
    EXPECT_TRUE(events.errors[0].second.contains("av://lavfi:sine"));
}

TEST_F(MpvPlayerTest, AMediaFileNeverMakesTheEngineOpenAnotherFile) {
    QTemporaryDir dir;
    // The content is a playlist but the extension says media file. It has to fail as a clip and
    // not lead to the file it lists.
    const QString disguised = dir.path() + "/list.rm";
    writeFile(disguised, "#EXTM3U\n" + fixture("qcif.rm").toUtf8() + "\n");
    player.setSource(MediaSource::localFile(disguised));
    ASSERT_TRUE(waitUntil([&] { return !events.errors.isEmpty(); }));
    spin(300);
    EXPECT_TRUE(events.opened.isEmpty());
    EXPECT_EQ(events.errors.size(), 1);

    // A playlist the user opens still plays what it lists.
    const QString playlist = dir.path() + "/list.m3u";
    writeFile(playlist, "#EXTM3U\n" + fixture("qcif.rm").toUtf8() + "\n");
    player.setSource(MediaSource::localFile(playlist));
    ASSERT_TRUE(waitOpened(1));
    EXPECT_EQ(events.opened[0].url, fixture("qcif.rm"));
}

TEST_F(MpvPlayerTest, RamEntriesPlayFromTheirStartToTheirEnd) {
    QTemporaryDir dir;
    int lastPosition = 0;
    // Keeps the highest position, so a lower value reported later cannot hide how far the clip
    // played.
    QObject::connect(&player, &PlayerControl::positionChanged,
                     [&](int ms) { lastPosition = qMax(lastPosition, ms); });
    // The line starts with a UTF-8 byte order mark and ends in CR LF, and its path is
    // percent-encoded except for the slashes. start=0:05 means 5000 ms and end=6.5 means 6500 ms;
    // the reported url carries none of the parameters.
    writeFile(dir.path() + "/part.ram", "\xEF\xBB\xBF"
                                        "file://" +
                                            QUrl::toPercentEncoding(fixture("long.rm"), "/") +
                                            "?start=0:05&end=6.5&title=Part&author=Me\r\n");
    player.setSource(MediaSource::localFile(dir.path() + "/part.ram"));
    ASSERT_TRUE(waitOpened(1));
    EXPECT_EQ(events.opened[0].url, fixture("long.rm"));
    ASSERT_TRUE(waitState(PlayState::Playing));
    EXPECT_GE(player.getPosition(), 4'900);
    ASSERT_TRUE(waitUntil([&] { return events.closed == 1; }, 15'000));
    EXPECT_GE(lastPosition, 5'000);
    // 100 ms past the end at 6500 are allowed, as are 100 ms before the start in the check above.
    EXPECT_LE(lastPosition, 6'600);
    EXPECT_TRUE(events.errors.isEmpty());
}

TEST_F(MpvPlayerTest, RamFilesFromTheWebAreFetchedAndPlayed) {
    QTemporaryDir dir;
    QFile::copy(fixture("qcif.rm"), dir.path() + "/qcif.rm");
    writeFile(dir.path() + "/list.ram", "\xEF\xBB\xBF# from the web\r\nqcif.rm?title=Web\r\n");
    writeFile(dir.path() + "/local.ram", "file://" + fixture("qcif.rm").toUtf8() + "\n");
    // 2 MB of comment characters: there is no entry in it that could fail, so the error has to
    // come from the size of the list.
    writeFile(dir.path() + "/big.ram", QByteArray(2 * 1024 * 1024, '#'));
    LocalWebServer web(dir.path());

    player.setSource(MediaSource::url(web.url("list.ram")));
    ASSERT_TRUE(waitOpened(1));
    // A relative entry is resolved against the address of the list, and its title parameter is not
    // part of the reported url.
    EXPECT_EQ(events.opened[0].url, web.url("qcif.rm"));
    EXPECT_TRUE(events.errors.isEmpty());

    // A list from the web never opens files of this computer.
    player.setSource(MediaSource::url(web.url("local.ram")));
    ASSERT_TRUE(waitUntil([&] { return !events.errors.isEmpty(); }));
    EXPECT_TRUE(events.errors[0].second.contains(fixture("qcif.rm")));
    player.setSource(MediaSource::url(web.url("big.ram")));
    // From here errors is not cleared, so each failing list adds one to the count.
    ASSERT_TRUE(waitUntil([&] { return events.errors.size() == 2; }));
    EXPECT_TRUE(events.errors[1].second.contains("1 MB"));
    player.setSource(MediaSource::url(web.url("missing.ram")));
    ASSERT_TRUE(waitUntil([&] { return events.errors.size() == 3; }));
    spin(200);
    EXPECT_EQ(events.opened.size(), 1);
    EXPECT_EQ(events.errors.size(), 3);
}

TEST_F(MpvPlayerTest, EntriesOfAPlaylistPassTheGateAndNothingListens) {
    QTemporaryDir dir;
    QFile::copy(fixture("qcif.rm"), dir.path() + "/qcif.rm");
    const ListenerUrls listeners;
    writeFile(dir.path() + "/local.m3u",
              "#EXTM3U\n" + listeners.lines() + fixture("qcif.rm").toUtf8() + "\n");
    // From the web, a file of this computer is refused as well.
    writeFile(dir.path() + "/web.m3u",
              listeners.lines() + "file://" + fixture("qcif.rm").toUtf8() + "\nqcif.rm\n");
    LocalWebServer web(dir.path());

    struct Case {
        MediaSource source;
        QString opens;
        int refused;
    };
    const Case cases[] = {
        {MediaSource::localFile(dir.path() + "/local.m3u"), fixture("qcif.rm"), 3},
        {MediaSource::url(web.url("web.m3u")), web.url("qcif.rm"), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.text.toStdString());
        events.opened.clear();
        events.errors.clear();
        player.setSource(c.source);
        ASSERT_TRUE(waitOpened(1));
        EXPECT_EQ(events.opened[0].url, c.opens);
        // Checked once the good entry is open, when the refused lines before it have been dealt
        // with.
        EXPECT_TRUE(listeners.listening().isEmpty()) << listeners.listening().size();
        ASSERT_EQ(events.errors.size(), 1);
        const QString text = events.errors[0].second;
        EXPECT_TRUE(text.startsWith(
            QString("リストの %1 個のクリップを開けません。最初のクリップ: rtp://127.0.0.1:%2\n"
                    "rtp:// には対応していません")
                .arg(c.refused)
                .arg(listeners.rtp)))
            << text.toStdString();
        player.stop();
        ASSERT_TRUE(waitState(PlayState::Stopped));
    }
    spin(200);
    EXPECT_TRUE(listeners.listening().isEmpty());
}

TEST_F(MpvPlayerTest, EntriesThatFailOneAfterAnotherAreToldOnceNamingTheFirst) {
    QTemporaryDir dir;
    QByteArray missing;
    // Zero-padded to three digits, missing001 to missing300, so the first name is exact and is not
    // also the start of another one.
    for (int n = 1; n <= 300; ++n)
        missing +=
            dir.path().toUtf8() + QString("/missing%1.rm\n").arg(n, 3, 10, QChar('0')).toUtf8();
    writeFile(dir.path() + "/missing.m3u", "#EXTM3U\n" + missing);
    writeFile(dir.path() + "/missing.ram", missing);
    for (const QString list : {"missing.m3u", "missing.ram"}) {
        SCOPED_TRACE(list.toStdString());
        events.errors.clear();
        player.setSource(MediaSource::localFile(dir.path() + "/" + list));
        // The message can come only when the whole run has failed, so 300 attempts get a longer
        // deadline.
        ASSERT_TRUE(waitUntil([&] { return !events.errors.isEmpty(); }, 20000));
        // A run split into several messages would show up here as more than one error.
        spin(300);
        ASSERT_EQ(events.errors.size(), 1);
        EXPECT_TRUE(events.errors[0].second.startsWith(
            "リストの 300 個のクリップを開けません。最初のクリップ: " + dir.path() +
            "/missing001.rm\n"))
            << events.errors[0].second.toStdString();
        EXPECT_TRUE(events.errors[0].second.contains("No such file"))
            << events.errors[0].second.toStdString();
        EXPECT_EQ(player.getPlayState(), PlayState::Stopped);
    }

    // Failures apart from each other are told apart, each naming its own entry: the one
    // before a clip that opens, and the one after it.
    events.errors.clear();
    const QString first = dir.path() + "/gone-before.rm";
    const QString second = dir.path() + "/gone-after.rm";
    writeFile(dir.path() + "/between.m3u",
              (first + "\n" + fixture("folder/a1.rm") + "\n" + second + "\n").toUtf8());
    player.setSource(MediaSource::localFile(dir.path() + "/between.m3u"));
    ASSERT_TRUE(waitOpened(1));
    // An entry that opens ends the run of failures before it, so that one is told now and not
    // together with the later one.
    ASSERT_EQ(events.errors.size(), 1);
    EXPECT_TRUE(events.errors[0].second.startsWith("クリップを開けません: " + first + "\n"))
        << events.errors[0].second.toStdString();
    player.setPosition(1'800);
    ASSERT_TRUE(waitUntil([&] { return events.errors.size() == 2; }));
    EXPECT_TRUE(events.errors[1].second.startsWith("クリップを開けません: " + second + "\n"))
        << events.errors[1].second.toStdString();
    ASSERT_TRUE(waitState(PlayState::Stopped));
    spin(200);
    EXPECT_EQ(events.errors.size(), 2);
}

// Counts the samples brighter than a grey of 40, so near-black still passes as black. It takes
// every second pixel both ways: a 320 by 240 picture gives 160 × 120 = 19200 samples.
int nonBlackPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) > 40)
                ++count;
    return count;
}

TEST_F(MpvPlayerTest, GrabShowsThePictureAndBlackWhenStopped) {
    player.show();
    open("qvga.rm");
    ASSERT_TRUE(waitState(PlayState::Playing));
    // The picture may lag behind the Playing state, so it is grabbed again until more than 1000 of
    // the 19200 samples are lit.
    ASSERT_TRUE(waitUntil([&] { return nonBlackPixels(player.grab().toImage()) > 1000; }, 3000));
    const QImage picture = player.grab().toImage();
    EXPECT_EQ(picture.size(), QSize(320, 240));

    player.stop();
    ASSERT_TRUE(waitState(PlayState::Stopped));
    EXPECT_TRUE(waitUntil([&] { return nonBlackPixels(player.grab().toImage()) == 0; }, 3000));
}

TEST_F(MpvPlayerTest, FullScreenAndBackKeepsPlaceAndReportsButtons) {
    QWidget host;
    host.resize(400, 300);
    // A player inside a window is needed here, as the fixture's own has no parent to leave and
    // come back to.
    auto* inHost = new MpvPlayer(&host, audioFree());
    inHost->setGeometry(10, 20, 176, 144);
    host.show();

    inHost->leaveFullScreen(); // not full screen: nothing happens
    EXPECT_EQ(inHost->parentWidget(), &host);
    EXPECT_EQ(inHost->geometry(), QRect(10, 20, 176, 144));

    inHost->enterFullScreen();
    inHost->enterFullScreen(); // again, as the window does when a clip plays
    // The player has moved to a window other than its host; the second call must not overwrite the
    // home place remembered by the first.
    ASSERT_NE(inHost->window(), &host);
    EXPECT_TRUE(waitUntil([&] { return inHost->window()->isFullScreen(); }, 2000));
    EXPECT_TRUE(waitUntil([&] { return inHost->size() == inHost->window()->size(); }, 2000));

    int presses = 0;
    QObject::connect(inHost, &PlayerControl::rButtonDown, [&](int, int, int) { ++presses; });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // sendEvent delivers at once, so the press can be counted without waiting.
    QApplication::sendEvent(inHost, &press);
    EXPECT_EQ(presses, 1);

    // The window lays out the home place meanwhile; the picture stays full screen.
    inHost->setGeometry(0, 0, 352, 288);
    // While full screen, setGeometry leaves the shown size alone; the new place is taken up on the
    // way back, as the geometry checked after leaving shows.
    EXPECT_EQ(inHost->size(), inHost->window()->size());

    inHost->leaveFullScreen();
    EXPECT_EQ(inHost->window(), &host);
    EXPECT_EQ(inHost->parentWidget(), &host);
    EXPECT_EQ(inHost->geometry(), QRect(0, 0, 352, 288));

    // When playback comes to rest the picture drops out of full screen by itself.
    inHost->setSource(MediaSource::localFile(fixture("long.rm")));
    ASSERT_TRUE(waitUntil([&] { return inHost->getPlayState() == PlayState::Playing; }));
    inHost->enterFullScreen();
    ASSERT_NE(inHost->window(), &host);
    inHost->stop();
    EXPECT_TRUE(waitUntil([&] { return inHost->window() == &host; }, 3000));
    EXPECT_EQ(inHost->parentWidget(), &host);
}

TEST_F(MpvPlayerTest, PreferencesChangeTheEngineAndReportTheChoice) {
    std::optional<EngineOptions> reported;
    // Stays empty until a report arrives, which tells "nothing reported" apart from options that
    // happen to equal the defaults.
    QObject::connect(&player, &MpvPlayer::engineOptionsChanged,
                     [&](const EngineOptions& chosen) { reported = chosen; });
    // Set before the dialog opens, because showPlayerPreferences returns only after it is closed;
    // the timer fires inside the dialog's own event loop and fills it in from there.
    QTimer::singleShot(200, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // findChild takes a match by type alone, so another check box or spin box in the dialog
        // could make this set the wrong option.
        dialog->findChild<QCheckBox*>()->setChecked(true);
        dialog->findChild<QSpinBox*>()->setValue(30);
        dialog->accept();
    });
    player.showPlayerPreferences(nullptr);
    ASSERT_TRUE(reported.has_value());
    EXPECT_TRUE(reported->hwDec);
    EXPECT_EQ(reported->netCache, 30);
    // The device was not touched in the dialog and has to come through unchanged.
    EXPECT_EQ(reported->audioDevice, "auto");
    EXPECT_EQ(player.engineOptions(), *reported);
}

TEST_F(MpvPlayerTest, AboutNamesTheEngineVersions) {
    // The version is not expected at once, so the text is asked for again until it appears.
    ASSERT_TRUE(waitUntil([&] { return player.aboutText().contains("mpv 0."); }, 3000));
    EXPECT_TRUE(player.aboutText().contains("FFmpeg: "));
    EXPECT_TRUE(player.aboutText().contains("API: 2."));
}

} // namespace
