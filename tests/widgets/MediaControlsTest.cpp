// The media controls over the window with a fake player, on a private session bus: what
// they show when they are made after the first clip, and how one clip's Metadata follows
// the player's reports.
#include "desktop/MediaControls.h"
#include "SessionBus.h"
#include "WindowFixture.h"
#include "app/FormMediaControlsHost.h"

#include <QDBusObjectPath>

using testing_support::SessionBus;

namespace {

class MediaControlsWindow : public WindowFixture {
protected:
    SessionBus bus;
};

TEST_F(MediaControlsWindow, MadeAfterTheFirstClipTheyShowItAndFollowTheNextOnes) {
    ASSERT_TRUE(bus.started());
    start();
    const QString folder = makeFolder({"a.mp3", "b.mp3"});
    player->tags = {"Artist", "Album", "", -1};
    player->length = 3000;
    ASSERT_NO_FATAL_FAILURE(openClip(folder + "a.mp3", 0, 0, "Title A"));
    player->changeState(PlayState::Playing);

    FormMediaControlsHost host(*form);
    MediaControls controls(host, bus.connection());
    ASSERT_FALSE(controls.serviceName().isEmpty());
    QVariantMap shown = controls.properties().metadata;
    EXPECT_EQ(shown.value("xesam:title").toString(), "Title A");
    EXPECT_EQ(shown.value("xesam:artist").toStringList(), QStringList{"Artist"});
    EXPECT_EQ(shown.value("xesam:album").toString(), "Album");
    EXPECT_EQ(shown.value("mpris:length").toLongLong(), 3'000'000);
    const QString first = shown.value("mpris:trackid").value<QDBusObjectPath>().path();
    EXPECT_EQ(controls.properties().playbackStatus, "Playing");

    // Closed, the clip stays what Metadata shows, whatever the player reports meanwhile.
    player->closeClip();
    player->tags = {};
    player->length = 20000;
    emit player->lengthChanged(20000);
    emit player->tagsChanged();
    EXPECT_EQ(controls.properties().metadata, shown);

    // The next clip is a track of its own, with its own tags and length only.
    ASSERT_NO_FATAL_FAILURE(openClip(folder + "b.mp3", 0, 0, "Title B"));
    shown = controls.properties().metadata;
    EXPECT_NE(shown.value("mpris:trackid").value<QDBusObjectPath>().path(), first);
    EXPECT_EQ(shown.value("xesam:title").toString(), "Title B");
    EXPECT_FALSE(shown.contains("xesam:artist"));
    EXPECT_EQ(shown.value("mpris:length").toLongLong(), 20'000'000);
    // While it is open its tags follow the player.
    player->tags = {"Live", "", "", -1};
    emit player->tagsChanged();
    EXPECT_EQ(controls.properties().metadata.value("xesam:artist").toStringList(),
              QStringList{"Live"});
}

TEST_F(MediaControlsWindow, LoopStatusAndVolumeFollowTheWindow) {
    ASSERT_TRUE(bus.started());
    start();
    FormMediaControlsHost host(*form);
    MediaControls controls(host, bus.connection());
    EXPECT_EQ(controls.properties().loopStatus, "None");
    EXPECT_DOUBLE_EQ(controls.properties().volume, 0.5); // the fixture's wave line
    form->MenuRep2Click();
    EXPECT_EQ(controls.properties().loopStatus, "Playlist");
    form->moveVolumeTo(37);
    EXPECT_DOUBLE_EQ(controls.properties().volume, 0.37);
    EXPECT_EQ(form->PanelV2->x(), 74);
}

} // namespace
