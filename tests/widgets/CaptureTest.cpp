#include "view/Capture.h"
#include "FakePlayer.h"
#include "TestSupport.h"
#include "app/Settings.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The capture alone, over a fake player: an entry already holding the next number is
// skipped, and the numbering goes on from the file really written, never back to the skipped
// one or to a number it has written.
TEST(Capture, CountsOnFromTheNumberWrittenPastAnExistingFile) {
    QTemporaryDir dir;
    Settings settings;
    settings.CapStr = dir.path() + "/";
    settings.CapName = "PelCap";
    writeFile(dir.path() + "/PelCap002.bmp", "kept"); // 001 was deleted since
    FakePlayer player;
    player.resize(32, 24);
    Capture capture(settings, CaptureHost{[&]() -> PlayerControl& { return player; },
                                          [] { return QSize(32, 24); }});

    capture.CountCaptures();
    ASSERT_EQ(capture.captureCount(), 1);
    capture.MenuCapt1Click();
    EXPECT_EQ(QImage(dir.path() + "/PelCap003.bmp").size(), QSize(32, 24));
    EXPECT_EQ(capture.captureCount(), 3);
    capture.MenuCapt1Click();
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/PelCap004.bmp"));
    EXPECT_EQ(capture.captureCount(), 4);
    EXPECT_EQ(readFile(dir.path() + "/PelCap002.bmp"), "kept");
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/PelCap001.bmp"));
}

} // namespace
