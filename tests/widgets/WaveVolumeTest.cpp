// The wave volume on its own: bare widgets for its components, a pretend mixer, and the
// steps the window runs at start-up and exit.
#include "volume/WaveVolume.h"
#include "FakeMixer.h"
#include "app/Settings.h"
#include "volume/VolumeRules.h"

#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class WaveVolumeAlone : public ::testing::Test {
protected:
    WaveVolumeAlone() {
        knob->setGeometry(0, 0, 10, 10);
        volume.takeMixer(std::make_unique<FakeMixer>(lines));
        volume.startVolumeControl();
    }
    QString volumeWrite(int level, bool mute) const {
        return QString("volume 0 1 %1 %1 %2").arg(level).arg(int(mute));
    }

    FakeMixerLines lines{1, {{{"Master", 65535, 65535}, {"Wave", 32768, 32768}}}, {}};
    Settings settings;
    QWidget window;
    QWidget* track = new QWidget(&window);
    QWidget* knob = new QWidget(track);
    QLabel* figure = new QLabel(&window);
    QTimer Timer4;
    QTimer TimerV;
    WaveVolume volume{settings,
                      {track, knob, figure, &Timer4, &TimerV},
                      {[](const std::function<void()>& handler) {
                           handler();
                           return true;
                       },
                       [] { return true; }}};
};

TEST_F(WaveVolumeAlone, OnceTheMixerIsFreedAtExitNothingMoreReachesTheLine) {
    ASSERT_EQ(figure->text(), "50");
    volume.moveVolumeTo(70);
    lines.writes.clear();
    volume.giveBackStartVolume();
    volume.freeMixer();
    EXPECT_EQ(lines.writes, QStringList{volumeWrite(32768, false)});

    // What may still come after the exit began: a held key's tick, Delete, a late clip, the
    // engine's wait, a drag.
    lines.writes.clear();
    volume.startVolumeKey(true);
    volume.TimerVTimer();
    volume.rewriteKeptVolume();
    volume.Timer4Timer();
    volume.PanelV2MouseDown();
    volume.PanelV2MouseMove();
    volume.LabelV1Click();
    volume.LabelV1Click();
    volume.followMixerChoice();
    EXPECT_TRUE(lines.writes.isEmpty()) << lines.writes.join("; ").toStdString();
    EXPECT_EQ(volume.mixerDestinationCount(), 0);
    EXPECT_EQ(lines.destinations[0][1].left, levelOfPercent(50));
}

} // namespace
