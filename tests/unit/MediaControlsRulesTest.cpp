#include "desktop/MediaControlsRules.h"
#include "TestSupport.h"
#include "desktop/ScreenKeeper.h"
#include "playback/PlayerControl.h"

#include <QDBusObjectPath>
#include <gtest/gtest.h>

namespace {

TEST(MediaControlsRules, StatusAndScreenFollowThePlayState) {
    const struct {
        int state;
        QString status; // with "Paused" shown before
        std::optional<bool> screenOn;
    } cases[] = {
        {PlayerControl::Stopped, "Stopped", false}, {PlayerControl::Contacting, "Paused", {}},
        {PlayerControl::Buffering, "Paused", {}},   {PlayerControl::Playing, "Playing", true},
        {PlayerControl::Paused, "Paused", false},   {PlayerControl::Seeking, "Paused", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(playbackStatusFor(c.state, "Paused"), c.status) << c.state;
        EXPECT_EQ(screenKeptOnFor(c.state), c.screenOn) << c.state;
    }
}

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

TEST(MediaControlsRules, MetadataNamesTheClip) {
    const struct {
        int track;
        QString clipUrl, title, curFile;
        int lengthMs;
        QVariantMap expected; // besides the track id
    } cases[] = {
        {0, "", "", "", 0, {}},
        {1,
         "/media/映画 1.rm",
         "Film",
         "映画 1.rm",
         20500,
         {{"xesam:title", "Film"},
          {"xesam:url", "file:///media/%E6%98%A0%E7%94%BB%201.rm"},
          {"mpris:length", qlonglong(20'500'000)}}},
        {2,
         "/media/a.mp3",
         "",
         "a.mp3",
         0,
         {{"xesam:title", "a.mp3"}, {"xesam:url", "file:///media/a.mp3"}}},
        {3,
         "http://example.com:8080/live?x=1",
         "Live",
         "8080/live?x=1",
         0,
         {{"xesam:title", "Live"}, {"xesam:url", "http://example.com:8080/live?x=1"}}},
    };
    for (const auto& c : cases) {
        PlayerSnapshot snapshot;
        snapshot.track = c.track;
        snapshot.clipUrl = c.clipUrl;
        snapshot.title = c.title;
        snapshot.curFile = c.curFile;
        snapshot.lengthMs = c.lengthMs;
        QVariantMap metadata = playerProperties(snapshot).metadata;
        EXPECT_EQ(metadata.take("mpris:trackid").value<QDBusObjectPath>().path(), trackId(c.track));
        EXPECT_EQ(metadata, c.expected) << c.track;
    }
    EXPECT_EQ(trackId(0), "/org/mpris/MediaPlayer2/TrackList/NoTrack");
    EXPECT_NE(trackId(1), trackId(2));
}

TEST(MediaControlsRules, OnlyWhatChangedIsSignalled) {
    PlayerSnapshot stopped;
    stopped.track = 1;
    stopped.clipUrl = "/media/a.rm";
    stopped.curFile = "a.rm";
    stopped.items = 2;
    PlayerSnapshot playing = stopped;
    playing.playState = PlayerControl::Playing;
    playing.lengthMs = 3000;
    playing.cannotSeek = false;
    const PlayerProperties before = playerProperties(stopped);
    const PlayerProperties after = playerProperties(playing);

    EXPECT_TRUE(changedProperties(before, before).isEmpty());
    const QVariantMap changed = changedProperties(before, after);
    EXPECT_EQ(changed.keys(), QStringList({"CanSeek", "Metadata", "PlaybackStatus"}));
    EXPECT_EQ(changed.value("PlaybackStatus").toString(), "Playing");
    EXPECT_EQ(changed.value("Metadata").toMap().value("mpris:length").toLongLong(), 3'000'000);
}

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
