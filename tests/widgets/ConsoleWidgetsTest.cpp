/*
 * Checks that the position slider and the status text follow the player they were given, and that
 * a click on the slider comes back to that player as a seek. Most tests use a fake player whose
 * fields are set by hand before its signals go out, so the widgets can be checked at once without
 * waiting. The last one plays a real clip through mpv and has to wait for the engine.
 */
#include "playback/MpvPlayer.h"
#include "playback/PositionSlider.h"
#include "playback/StatusBar.h"

#include "FakePlayer.h"
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// sendEvent delivers directly, so the widget has handled both events when this returns. The
// release lists no held button, as Qt leaves the released one out of that state.
void click(QWidget& widget, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

class ConsoleWidgetsTest : public ::testing::Test {
protected:
    ConsoleWidgetsTest() {
        // A known width ties pixels to times: x = 225 is three quarters of the way, or 75,000 of
        // 100,000 ms.
        slider.resize(300, 13);
        slider.setPlayer(&player);
        status.setPlayer(&player);
        slider.show();
    }

    void playAt(int state, int position, int length, bool noSeek = false) {
        // The fields come before the signals, because a listener may read the player and not just
        // the signal's argument.
        player.position = position;
        player.length = length;
        player.noSeek = noSeek;
        player.changeState(state);
        emit player.lengthChanged(length);
        emit player.positionChanged(position);
    }

    // Declared before the widgets that point to it, so it is destroyed after them.
    FakePlayer player;
    PositionSlider slider;
    StatusBar status;
};

TEST_F(ConsoleWidgetsTest, FollowTheClipOfTheirPlayer) {
    EXPECT_FALSE(slider.isEnabled());
    EXPECT_EQ(status.text(), "停止");

    playAt(PlayState::Playing, 12'000, 225'000);
    EXPECT_TRUE(slider.isEnabled());
    EXPECT_EQ(slider.maximum(), 225'000);
    EXPECT_EQ(slider.value(), 12'000);
    EXPECT_EQ(status.text(), "再生中  0:12 / 3:45");

    playAt(PlayState::Paused, 13'000, 225'000);
    EXPECT_EQ(status.text(), "一時停止  0:13 / 3:45");
    EXPECT_TRUE(slider.isEnabled());

    playAt(PlayState::Playing, 1'000, 60'000, true); // a clip that cannot seek
    EXPECT_FALSE(slider.isEnabled());

    playAt(PlayState::Stopped, 0, 60'000);
    EXPECT_FALSE(slider.isEnabled());
    EXPECT_EQ(slider.value(), 0);
    EXPECT_EQ(status.text(), "停止");
}

TEST_F(ConsoleWidgetsTest, ClickSeeksWhereReleased) {
    playAt(PlayState::Playing, 0, 100'000);
    click(slider, QPoint(225, 6));
    // Has to stop the test, as the first call is read next.
    ASSERT_EQ(player.calls.size(), 1);
    const int target = player.calls[0].mid(5).toInt();
    // The margin of 5,000 ms is 15 pixels here, room for the way a style places handle and groove.
    EXPECT_NEAR(target, 75'000, 5'000) << player.calls[0].toStdString();
    EXPECT_EQ(slider.value(), target);

    // Nothing seekable: a click does nothing.
    player.calls.clear();
    playAt(PlayState::Stopped, 0, 100'000);
    click(slider, QPoint(100, 6));
    EXPECT_TRUE(player.calls.isEmpty());
}

TEST_F(ConsoleWidgetsTest, ADestroyedControlLeavesThemAtRest) {
    auto* other = new FakePlayer;
    slider.setPlayer(other);
    status.setPlayer(other);
    // Set without a state signal, so the slider can only turn on by reading the state when the
    // length arrives.
    other->state = PlayState::Playing;
    other->length = 5'000;
    emit other->lengthChanged(5'000);
    EXPECT_TRUE(slider.isEnabled());
    delete other;
    EXPECT_FALSE(slider.isEnabled());
    EXPECT_EQ(status.text(), "停止");
}

TEST(ConsoleWidgetsRealEngine, FollowAPlayingClip) {
    EngineOptions options;
    // Lets the clip play on a machine without a sound device.
    options.audioOutput = "null";
    MpvPlayer player(nullptr, options);
    PositionSlider slider;
    slider.setPlayer(&player);
    StatusBar status;
    status.setPlayer(&player);
    int positionReports = 0;
    QObject::connect(&player, &PlayerControl::positionChanged, [&](int) { ++positionReports; });

    player.setSource(MediaSource::localFile(fixture("long.rm")));
    ASSERT_TRUE(waitUntil([&] { return slider.isEnabled(); }));
    EXPECT_NEAR(slider.maximum(), 20'000, 100);
    // Starts the count afresh, so reports sent while the clip was loading do not distort the rate.
    positionReports = 0;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitUntil([&] { return slider.value() > 700; }));
    // A few reports a second, not one per frame.
    const double seconds = clock.elapsed() / 1000.0;
    EXPECT_GE(positionReports, 2);
    // Scales with the time really taken, so a slow machine does not fail: 1.5 seconds allow 10
    // reports.
    EXPECT_LE(positionReports, 6 * seconds + 1);
    EXPECT_TRUE(status.text().startsWith("再生中  0:0")) << status.text().toStdString();
    EXPECT_TRUE(status.text().endsWith(" / 0:20")) << status.text().toStdString();
}

} // namespace
