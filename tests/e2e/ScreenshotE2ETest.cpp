#include "TestSupport.h"
#include "XDriver.h"

#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The README's picture: Pelmor playing the demo clip beside its folder list, saved as
// screenshot.png in the build folder (copied to docs/screenshot.png by hand).
TEST(Screenshot, PelmorPlayingTheDemoClipWithItsFolderList) {
    ProcessHome home;
    writeFile(home.configDir() + "/Pelmor.ini", "[Setting]\nList=1\n");
    PelmorProcess pelmor(home.environment());
    ASSERT_TRUE(pelmor.start({fixture("demo.rm")}));
    const QString window = x11::waitForWindow(pelmor.pid());
    ASSERT_FALSE(window.isEmpty());

    QImage shot;
    const bool playing = waitUntil(
        [&] {
            shot = x11::grab(window);
            return x11::brightPixels(shot, QRect(0, 0, 320, 100)) > 2000;
        },
        15000);
    ASSERT_TRUE(playing) << "the picture never showed";
    // A moment more, so the status bar and the folder list show the running clip.
    spin(1500);
    shot = x11::grab(window);
    EXPECT_EQ(shot.size(), x11::clientGeometry(window).size());

    const QString saved = QString(PELMOR_BUILD_TREE) + "/screenshot.png";
    ASSERT_TRUE(shot.save(saved, "PNG"));
    EXPECT_EQ(QImage(saved).size(), shot.size());

    x11::key(window, "ctrl+q");
    EXPECT_EQ(pelmor.waitForExit(), 0);
}

} // namespace
