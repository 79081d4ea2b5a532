/*
 * Checks the rules that turn the player's state into the properties of the MPRIS media-player
 * interface on D-Bus, and requests from that interface back into player actions. A plain snapshot
 * goes through playerProperties, and changedProperties compares two such results to find what to
 * signal. Loop status, volume, URIs and seeks are checked as direct calls, without a bus or an
 * engine. Each test builds its own inputs, so the tests share no state and can run in any order.
 */
#include "desktop/MediaControlsRules.h"
#include "TestSupport.h"
#include "desktop/ScreenKeeper.h"
#include "playback/PlayState.h"

#include <QDBusObjectPath>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// While contacting, buffering or seeking, the status shown before is carried over and the screen
// rule gives no answer, so passing phases don't make either one flicker. An empty optional is
// therefore different from false, which stopped and paused give.
TEST(MediaControlsRules, StatusAndScreenFollowThePlayState) {
    const struct {
        int state;
        QString status; // with "Paused" shown before
        std::optional<bool> screenOn;
    } cases[] = {
        {PlayState::Stopped, "Stopped", false}, {PlayState::Contacting, "Paused", {}},
        {PlayState::Buffering, "Paused", {}},   {PlayState::Playing, "Playing", true},
        {PlayState::Paused, "Paused", false},   {PlayState::Seeking, "Paused", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(playbackStatusFor(c.state, "Paused"), c.status) << c.state;
        EXPECT_EQ(screenKeptOnFor(c.state), c.screenOn) << c.state;
    }
}

// tugi lets the list wrap past its end and tmae past its start. At index 2 of 3, next is offered
// with tugi set; at index 0 of 3, previous is offered with tmae set. Without them the two ends
// stop.
TEST(MediaControlsRules, NextAndPreviousAreOfferedWhereTheFolderListGoes) {
    const struct {
        int listIndex, items;
        bool tugi, tmae;
        bool canGoNext, canGoPrevious;
    } cases[] = {
        {0, 0, false, false, false, false}, // no list yet
        {0, 0, true, true, false, false},   // wrapping an empty list goes nowhere
        {0, 1, true, true, true, true},     // one clip wraps onto itself
        {0, 3, false, false, true, false},
        {1, 3, false, false, true, true},
        {2, 3, false, false, false, true},
        {2, 3, true, false, true, true},
        {0, 3, false, true, true, true},
        {5, 2, false, false, false, false}, // an index left from a longer list goes nowhere
    };
    for (const auto& c : cases) {
        PlayerSnapshot snapshot;
        snapshot.listIndex = c.listIndex;
        snapshot.items = c.items;
        snapshot.tugi = c.tugi;
        snapshot.tmae = c.tmae;
        const PlayerProperties properties = playerProperties(snapshot);
        EXPECT_EQ(properties.canGoNext, c.canGoNext) << c.listIndex << "/" << c.items;
        EXPECT_EQ(properties.canGoPrevious, c.canGoPrevious) << c.listIndex << "/" << c.items;
    }
}

// Lengths go from milliseconds to the microseconds MPRIS uses: 20500 becomes 20,500,000. An empty
// title falls back to the file name, while an empty artist, album or cover and a length of 0 leave
// their keys out altogether. Local paths become percent-encoded file URLs; a stream address stays
// as it is.
TEST(MediaControlsRules, MetadataNamesTheClipWithItsTagsAndCover) {
    const struct {
        ClipMetadata clip;
        QVariantMap expected; // besides the track id
    } cases[] = {
        {{}, {}},
        {{1, "/media/映画 1.rm", "Film", "映画 1.rm", 20500, "", "", ""},
         {{"xesam:title", "Film"},
          {"xesam:url", "file:///media/%E6%98%A0%E7%94%BB%201.rm"},
          {"mpris:length", qlonglong(20'500'000)}}},
        {{2, "/media/a.mp3", "", "a.mp3", 0, "Artist", "アルバム", "file:///cache/c.png"},
         {{"xesam:title", "a.mp3"},
          {"xesam:url", "file:///media/a.mp3"},
          {"xesam:artist", QStringList{"Artist"}},
          {"xesam:album", "アルバム"},
          {"mpris:artUrl", "file:///cache/c.png"}}},
        {{3, "http://example.com:8080/live?x=1", "Live", "8080/live?x=1", 0, "", "", ""},
         {{"xesam:title", "Live"}, {"xesam:url", "http://example.com:8080/live?x=1"}}},
    };
    for (const auto& c : cases) {
        PlayerSnapshot snapshot;
        snapshot.clip = c.clip;
        QVariantMap metadata = playerProperties(snapshot).metadata;
        // The track id is taken out of the map, not just read, so that what remains can be
        // compared whole and an unexpected key fails the test.
        EXPECT_EQ(metadata.take("mpris:trackid").value<QDBusObjectPath>().path(),
                  trackId(c.clip.track));
        EXPECT_EQ(metadata, c.expected) << c.clip.track;
    }
    // MPRIS reserves this path for "no track", so track number 0 must map to it.
    EXPECT_EQ(trackId(0), "/org/mpris/MediaPlayer2/TrackList/NoTrack");
    EXPECT_NE(trackId(1), trackId(2));
}

TEST(MediaControlsRules, OnlyWhatChangedIsSignalled) {
    PlayerSnapshot stopped;
    stopped.clip = {1, "/media/a.rm", "", "a.rm", 0, "", "", ""};
    stopped.items = 2;
    PlayerSnapshot playing = stopped;
    playing.playState = PlayState::Playing;
    // The length is held both in the snapshot and in its clip, so both are set; 3000 ms shows up
    // below as 3,000,000 in the metadata.
    playing.lengthMs = playing.clip.lengthMs = 3000;
    playing.cannotSeek = false;
    const PlayerProperties before = playerProperties(stopped);
    const PlayerProperties after = playerProperties(playing);

    EXPECT_TRUE(changedProperties(before, before).isEmpty());
    const QVariantMap changed = changedProperties(before, after);
    // QVariantMap keeps its keys sorted, so the expected names are in alphabetical order. The item
    // count did not change, hence no CanGoNext or CanGoPrevious here.
    EXPECT_EQ(changed.keys(), QStringList({"CanSeek", "Metadata", "PlaybackStatus"}));
    EXPECT_EQ(changed.value("PlaybackStatus").toString(), "Playing");
    EXPECT_EQ(changed.value("Metadata").toMap().value("mpris:length").toLongLong(), 3'000'000);

    // Copied from the playing snapshot and compared with its properties, so just the two fields
    // set here can differ.
    PlayerSnapshot repeating = playing;
    repeating.repeat = Repeat::All;
    repeating.volumePercent = 37;
    const QVariantMap loop = changedProperties(after, playerProperties(repeating));
    EXPECT_EQ(loop.keys(), QStringList({"LoopStatus", "Volume"}));
    EXPECT_EQ(loop.value("LoopStatus").toString(), "Playlist");
    EXPECT_DOUBLE_EQ(loop.value("Volume").toDouble(), 0.37);
}

// A repeat command acts as a toggle: sending RepeatOne in mode One switches repeating off, and
// RepeatAll in mode One goes straight to All. One command is thus enough for any change, and none
// is sent when the mode is already right, since that would switch it off.
TEST(MediaControlsRules, LoopStatusGoesThroughTheRepeatCommands) {
    using enum Repeat;
    using enum RepeatCommand;
    const struct {
        Repeat now, wanted;
        QList<RepeatCommand> commands;
    } cases[] = {
        {Off, Off, {}}, {Off, One, {RepeatOne}}, {Off, All, {RepeatAll}},
        {One, One, {}}, {One, Off, {RepeatOne}}, {One, All, {RepeatAll}},
        {All, All, {}}, {All, Off, {RepeatAll}}, {All, One, {RepeatOne}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(repeatCommandsFor(c.now, c.wanted), c.commands)
            << int(c.now) << "->" << int(c.wanted);
        // The commands' own rule takes the window where it was asked to go.
        RepeatState state{c.now, c.now == One, c.now == All, c.now == One, c.now == All};
        // Replays the commands through the rules behind them, so the table can't drift from what
        // they really do. From All to Off, for example, RepeatAll has to end in Off.
        for (const RepeatCommand command : c.commands)
            state = command == RepeatOne ? repeatOneCommand(state) : repeatAllCommand(state);
        EXPECT_EQ(state.repeatMode, c.wanted) << int(c.now) << "->" << int(c.wanted);
    }
    const struct {
        QString status;
        std::optional<Repeat> repeat;
    } statuses[] = {{"None", Off}, {"Track", One}, {"Playlist", All}, {"track", {}}, {"", {}}};
    // Names match by exact case, so "track" gives no mode. The way back is checked just for known
    // names, as an empty optional must not be dereferenced.
    for (const auto& c : statuses) {
        EXPECT_EQ(repeatForLoopStatus(c.status), c.repeat) << c.status.toStdString();
        if (c.repeat) {
            EXPECT_EQ(loopStatusFor(*c.repeat), c.status);
        }
    }
}

// Volumes are rounded, not cut off: 0.375 gives 38 and 0.994 gives 99. Finite values outside 0 to
// 1 are clamped, but NaN and infinity give no percent at all.
TEST(MediaControlsRules, VolumeIsTheWavePercent) {
    const struct {
        double volume;
        std::optional<int> percent;
    } cases[] = {{0.0, 0},   {0.3, 30}, {0.375, 38}, {0.994, 99},   {1.0, 100},
                 {1.5, 100}, {-0.2, 0}, {NAN, {}},   {INFINITY, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(percentOfVolume(c.volume), c.percent) << c.volume;
    // Every whole percent must survive the round trip. In doubles 0.29 times 100 falls just below
    // 29, so truncating would lose a step.
    for (int percent = 0; percent <= 100; ++percent)
        EXPECT_EQ(percentOfVolume(volumeOfPercent(percent)), percent);
}

TEST(MediaControlsRules, OpenUriTakesFilesAndTheStreamsThatPlay) {
    const struct {
        QString uri;
        QString source; // empty: refused
    } cases[] = {
        {"file:///media/%E6%98%A0%E7%94%BB%201.rm", "/media/映画 1.rm"},
        {"file://localhost/media/a.mp3", "/media/a.mp3"},
        {"/media/a b.rm", "/media/a b.rm"},
        {"http://example.com/live.ram", "http://example.com/live.ram"},
        {"HTTPS://example.com/a.mp3", "HTTPS://example.com/a.mp3"},
        {"rtsp://example.com/a.rm", "rtsp://example.com/a.rm"},
        {"mmsh://example.com/a", "mmsh://example.com/a"},
        {"file://media/a.rm", ""}, // a host, or a relative name: nowhere known
        {"a.rm", ""},
        {"", ""},
        {"udp://127.0.0.1:5000", ""},
        {"lavfi://sine", ""},
        {"file:///http://example.com/a.rm", "/http://example.com/a.rm"}, // a folder "http:"
        {"file://http://example.com/a.rm", ""},
    };
    for (const auto& c : cases) {
        const OpenTarget target = openTargetFor(c.uri);
        EXPECT_EQ(target.source, c.source) << c.uri.toStdString();
        // A target has either a source or a refusal, not both and not neither.
        EXPECT_EQ(target.refusal.isEmpty(), !c.source.isEmpty()) << c.uri.toStdString();
    }
    EXPECT_EQ(supportedUriSchemes(),
              QStringList({"file", "http", "https", "rtsp", "mms", "mmsh", "mmst"}));
    EXPECT_TRUE(supportedMimeTypes().contains("application/vnd.rn-realmedia"));
    EXPECT_TRUE(supportedMimeTypes().contains("audio/mpeg"));
    EXPECT_FALSE(supportedMimeTypes().contains("audio/x-xpl"));
}

// Landing exactly on the end stays in the clip: 5,000,000 + 15,000,000 = 20,000,000. One
// microsecond more moves on to the next clip, and a jump before the start stops at 0.
TEST(MediaControlsRules, SeekStaysInTheClipOrGoesOnToTheNext) {
    const struct {
        qint64 position, offset, length;
        SeekTarget target;
    } cases[] = {
        {5'000'000, 2'000'000, 20'000'000, {false, 7'000'000}},
        {5'000'000, -9'000'000, 20'000'000, {false, 0}},
        {5'000'000, 15'000'000, 20'000'000, {false, 20'000'000}},
        {5'000'000, 15'000'001, 20'000'000, {true, 0}},
        {5'000'000, 60'000'000, 0, {false, 65'000'000}}, // length unknown: no end to pass
    };
    for (const auto& c : cases)
        EXPECT_EQ(seekTarget(c.position, c.offset, c.length), c.target) << c.offset;

    // An absolute position out of range is dropped, not clamped as a relative seek is: -1 and
    // 20,000,001 give no target, while the exact end is accepted. If current is false, even a
    // position within range gives none.
    const struct {
        bool current;
        qint64 position, length;
        std::optional<qint64> target;
    } positions[] = {
        {true, 3'000'000, 20'000'000, 3'000'000},
        {true, 20'000'000, 20'000'000, 20'000'000},
        {true, -1, 20'000'000, {}},
        {true, 20'000'001, 20'000'000, {}},
        {false, 3'000'000, 20'000'000, {}},
    };
    for (const auto& c : positions)
        EXPECT_EQ(setPositionTarget(c.current, c.position, c.length), c.target) << c.position;
}

} // namespace
