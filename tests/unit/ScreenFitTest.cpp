/*
 * Checks the arithmetic that fits a video window to the screen. pictureRoom gives the space left
 * for the picture, fitPicture shrinks the picture into it, frameOnScreen moves a frame that sticks
 * out, and placementStep decides whether a reported position needs correcting. All are tested with
 * plain numbers, without opening a window.
 */
#include "view/ScreenFit.h"
#include "view/FramePlacement.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ScreenFitTest, PictureRoomIsTheAreaLessTheWindowAroundThePicture) {
    // openbox's frame (1, 1, 20, 1), a 22-pixel menu bar and the control panel.
    EXPECT_EQ(pictureRoom({1024, 600}, {2, 21 + 22 + 110}), QSize(1022, 447));
    EXPECT_EQ(pictureRoom({1920, 1080}, {2 + 2 + 120, 153}), QSize(1796, 927));
    // The video area is never smaller than 320 x 100, however small the screen.
    EXPECT_EQ(pictureRoom({300, 200}, {2, 153}), QSize(320, 100));
}

TEST(ScreenFitTest, APictureIsShownSmallerOnlyWhereTheWindowWouldNotFit) {
    struct Case {
        const char* name;
        QSize picture;
        QSize room;
        QSize shown;
    };
    // The tighter side sets the scale and fractions are dropped: 1920 x 1440 in a height of 927
    // gives 1920 * 927 / 1440 = 1236, and 333 x 100 in a width of 200 gives a height of 60.06, so
    // 60. A side that would shrink to 0 stays at 1, but one that is 0 or negative is kept.
    const std::vector<Case> cases = {
        {"fits", {640, 480}, {1000, 700}, {640, 480}},
        {"fits exactly", {640, 480}, {640, 480}, {640, 480}},
        {"vga x3 on 1920x1080", {1920, 1440}, {1918, 927}, {1236, 927}},
        {"vga x1 on 1024x600", {640, 480}, {1022, 447}, {596, 447}},
        {"too wide", {2000, 300}, {1022, 447}, {1022, 153}},
        {"too tall", {300, 1000}, {1000, 500}, {150, 500}},
        {"remainder dropped", {333, 100}, {200, 1000}, {200, 60}},
        {"never below a pixel", {10000, 1}, {320, 100}, {320, 1}},
        {"no width: the height alone", {0, 2000}, {500, 400}, {0, 400}},
        {"negative width kept", {-30, 2000}, {500, 400}, {-30, 400}},
        {"no height: the width alone", {5000, 0}, {500, 400}, {500, 0}},
        {"no picture", {0, 0}, {320, 100}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitPicture(c.picture, c.room), c.shown) << c.name;
}

TEST(ScreenFitTest, AFrameThatSticksOutMovesJustEnoughToLieOnTheScreen) {
    const QRect screen(0, 0, 1024, 600);
    const QRect belowPanel(0, 30, 1024, 570);
    struct Case {
        const char* name;
        QRect frame;
        QRect available;
        QPoint at;
    };
    // Past the right and the bottom the place is 1024 - 200 = 824 and 600 - 200 = 400. A frame
    // larger than the area goes to its top left corner.
    const std::vector<Case> cases = {
        {"inside", {200, 150, 598, 300}, screen, {200, 150}},
        {"touching the corner", {426, 300, 598, 300}, screen, {426, 300}},
        {"past the bottom", {200, 150, 598, 600}, screen, {200, 0}},
        {"past the right and the bottom", {900, 500, 200, 200}, screen, {824, 400}},
        {"past the left and the top", {-50, -10, 200, 200}, screen, {0, 0}},
        {"larger than the area", {100, 100, 1200, 700}, screen, {0, 0}},
        {"under a panel", {200, 10, 300, 300}, belowPanel, {200, 30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameOnScreen(c.frame, c.available), c.at) << c.name;
}

TEST(ScreenFitTest, AReportedPlaceIsCorrectedOnlyOnceTheWindowIsFramedAtItsFinalSize) {
    const QPoint wanted(200, 150);
    const QPoint crept(199, 130); // the inside put where the frame belongs
    struct Case {
        const char* name;
        bool framed;
        bool settled;
        QPoint frame;
        int correctionsLeft;
        PlacementStep step;
    };
    // An unframed or unsettled window waits even if its position seems right. After that, Done
    // means either that the place is reached or that no corrections are left, which ends the
    // attempts when the window manager insists on another place.
    const std::vector<Case> cases = {
        {"not framed yet", false, true, crept, 3, PlacementStep::Wait},
        {"not framed, seemingly there", false, true, wanted, 3, PlacementStep::Wait},
        {"a resize on its way", true, false, crept, 3, PlacementStep::Wait},
        {"there", true, true, wanted, 3, PlacementStep::Done},
        {"elsewhere", true, true, crept, 1, PlacementStep::Correct},
        {"the window manager keeps it elsewhere", true, true, crept, 0, PlacementStep::Done},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placementStep(c.framed, c.settled, c.frame, wanted, c.correctionsLeft), c.step)
            << c.name;
}

} // namespace
