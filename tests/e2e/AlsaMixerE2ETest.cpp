// The ALSA mixer against a real sound server: what it reads and writes is checked with
// the sound server's own tool. scripts/test runs PulseAudio with a null sink for this.
#include "FakeBoxes.h"
#include "FakePlayer.h"
#include "SoundServer.h"
#include "TestSupport.h"
#include "app/Unit1.h"
#include "volume/AlsaMixer.h"
#include "volume/VolumeRules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Each test starts with both channels at 32768 and sound on, and the sink's earlier state is put
// back afterwards. Without a sound server the tests are skipped.
class RealMixer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!soundServerReachable())
            GTEST_SKIP() << "no sound server reachable (scripts/test starts one)";
        original = sinkState();
        setSink({32768, 32768, false});
    }
    void TearDown() override {
        // TearDown runs after a skipped SetUp too, when no state was saved; a negative left
        // channel means there is nothing to put back.
        if (original.left >= 0)
            setSink(original);
    }
    // The line the window would take: the sound server's "Master".
    int waveLine(AlsaMixer& mixer) {
        // The position of a name in this list serves as the line number in the mixer calls. With
        // no destination at all, value(0) yields an empty one and the check below fails instead of
        // an index running out of range.
        QStringList names;
        for (const auto& line : mixer.destinations().value(0).connections)
            names << line.longName;
        EXPECT_TRUE(names.contains("Master")) << names.join(",").toStdString();
        return findWaveLine(names);
    }
    SinkState original;
};

TEST_F(RealMixer, TheDefaultDeviceIsTheSoundServersVolume) {
    AlsaMixer mixer;
    ASSERT_GE(mixer.MixerDeviceCount(), 1);
    const int line = waveLine(mixer);
    // Notices of changes made elsewhere reach the mixer a moment later.
    struct Case {
        long left, right;
        bool muted;
        int level, rightLevel;
    };
    // The sink counts to 65536 and the mixer's levels to 65535, rounded to the nearest: 50000 *
    // 65535 / 65536 is 49999.2 and reads as 49999, while 10000 gives 9999.8 and stays 10000.
    const Case reads[] = {{32768, 32768, false, 32768, 32768},
                          {19661, 19661, true, 19661, 19661},
                          {10000, 50000, false, 10000, 49999},
                          {65536, 0, false, 65535, 0}};
    for (const Case& c : reads) {
        setSink({c.left, c.right, c.muted});
        std::optional<LineVolume> volume;
        // The last reading stays in volume for the failure message, where -1 stands for no
        // reading.
        EXPECT_TRUE(waitUntil(
            [&] {
                volume = mixer.ReadLineVolume(0, line);
                return volume && volume->left == c.level && volume->right == c.rightLevel &&
                       mixer.ReadLineMute(0, line) == c.muted;
            },
            3000))
            << c.left << ": read " << (volume ? volume->left : -1) << "/"
            << (volume ? volume->right : -1);
    }

    struct Write {
        int left, right;
        bool muted;
        SinkState sink;
    };
    // The same scaling the other way: level 32768 gives 32768 * 65536 / 65535 = 32768.5, which
    // becomes 32769 on the sink.
    const Write writes[] = {{levelOfPercent(50), levelOfPercent(50), false, {32769, 32769}},
                            {levelOfPercent(70), levelOfPercent(70), true, {45876, 45876, true}},
                            {65535, 0, false, {65536, 0}},
                            {0, 0, true, {0, 0, true}}};
    for (const Write& w : writes) {
        EXPECT_TRUE(mixer.WriteLineVolume(0, line, w.left, w.right, w.muted));
        // Compared without waiting, so a write has to have reached the sound server by the time
        // the call returns.
        EXPECT_EQ(sinkState(), w.sink);
    }
    // The last write of the table left the sink muted, so this call has something to change.
    EXPECT_TRUE(mixer.WriteLineMute(0, line, false));
    EXPECT_FALSE(sinkState().muted);
    // The level written is the level read back.
    EXPECT_TRUE(mixer.WriteLineVolume(0, line, 12345, 12345, false));
    // 12345 becomes 12345.2 on the sink, kept as 12345, and reads back as 12344.8, rounded to
    // 12345 again.
    EXPECT_EQ(mixer.ReadLineVolume(0, line)->left, 12345);
}

TEST_F(RealMixer, LinesThatDoNotExistChangeNothing) {
    AlsaMixer mixer;
    const int devices = mixer.MixerDeviceCount();
    ASSERT_GE(devices, 1);
    const int lines = static_cast<int>(mixer.destinations()[0].connections.size());
    const SinkState before = sinkState();
    // Counts serve as indexes here, each one past the last valid device or line; -1 tries the
    // other end.
    EXPECT_FALSE(mixer.ReadLineVolume(devices, 0));
    EXPECT_FALSE(mixer.ReadLineVolume(-1, 0));
    EXPECT_FALSE(mixer.ReadLineMute(0, lines));
    // The refused writes ask for silence and mute, unlike the state from SetUp, so one that
    // reached the real line would show in the last comparison.
    EXPECT_FALSE(mixer.WriteLineVolume(0, lines, 0, 0, true));
    EXPECT_FALSE(mixer.WriteLineVolume(devices, 0, 0, 0, true));
    EXPECT_FALSE(mixer.WriteLineMute(0, -1, true));
    EXPECT_EQ(sinkState(), before);
}

// The main window on the real mixer: start-up reading, held Page Up, Delete, and the
// start-up state given back at exit.
TEST_F(RealMixer, TheWindowDrivesTheSoundServersVolume) {
    QTemporaryDir dir;
    FakeBoxes boxes;
    TForm1Services services;
    FakePlayer* player = nullptr;
    services.createPlayer = [&](const EngineOptions&) -> PlayerControl* {
        // The pointer is kept only to check at the end that the window asked for a player.
        return player = new FakePlayer;
    };
    services.createMixer = []() -> TAudioMixer* { return new AlsaMixer; };
    services.boxes = &boxes;
    services.exeDir = dir.path() + "/";
    services.settingsPath = dir.path() + "/Pelmor.ini";
    // Set before the window is built, because this is the state it reads at start, shows as 50 and
    // gives back at exit.
    setSink({32768, 32768, false});
    auto form = std::make_unique<TForm1>(services);
    form->show();
    EXPECT_EQ(form->LabelV1->text(), "50");
    EXPECT_EQ(form->PanelV2->x(), 100);
    // The engine is ready at once: the start-up state is written first.
    ASSERT_TRUE(waitUntil([&] { return !form->Timer4.isActive(); }, 3000));
    // Events go to the native window's handle, so they take Qt's usual way from there to the form.
    auto key = [&](QEvent::Type type, int code) {
        QKeyEvent event(type, code, Qt::NoModifier);
        QApplication::sendEvent(form->windowHandle(), &event);
    };

    key(QEvent::KeyPress, Qt::Key_PageUp);
    // The key counts as held until the release below, which is sent only once the label has gone
    // from 50 to 55.
    EXPECT_TRUE(waitUntil([&] { return form->LabelV1->text() == "55"; }, 3000))
        << form->LabelV1->text().toStdString();
    key(QEvent::KeyRelease, Qt::Key_PageUp);
    // The expected sink value comes from the volume rules themselves, applied to the sink's range
    // of 0 to 65536.
    const long raw = elementValueOfLevel(levelOfPercent(55), 0, 65536);
    EXPECT_EQ(sinkState(), (SinkState{raw, raw, false}));

    key(QEvent::KeyPress, Qt::Key_Delete);
    key(QEvent::KeyRelease, Qt::Key_Delete);
    EXPECT_EQ(form->LabelV1->text(), "Mute");
    EXPECT_TRUE(sinkState().muted);
    EXPECT_TRUE(boxes.shown.isEmpty());

    // Destroying the window gives the start-up state back, unmuted again after Delete. The volume
    // returns as 32769 because the 32768 read at start is scaled to 32768.5 and rounded up.
    form.reset();
    EXPECT_EQ(sinkState(), (SinkState{32769, 32769, false})) << "level 32768 on 0..65536";
    ASSERT_NE(player, nullptr);
}

} // namespace
