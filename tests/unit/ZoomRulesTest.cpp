/*
 * Checks how a clip's natural size and the display mode become pixel geometry. displaySize gives
 * the picture's size, scaled from the clip or taken from the fixed sizes in the settings;
 * sizeHenLayout turns that size, the mode and the list's width into the places of the panels, the
 * image window and the list. The layout table runs both in that order, as the second relies on the
 * first and has to cope with the zero and negative sizes it lets through. The captions and the
 * disabled zoom rows are checked per mode at the end.
 */
#include "view/ZoomRules.h"
#include "app/Settings.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using enum DisplayMode;

// Sets just the two fixed sizes; the other settings keep their defaults.
Settings fixedSizes(int w1, int h1, int w2, int h2) {
    Settings settings;
    settings.Sta1W = w1;
    settings.Sta1H = h1;
    settings.Sta2W = w2;
    settings.Sta2H = h2;
    return settings;
}

TEST(ZoomRulesTest, DisplaySizeOfEveryMode) {
    const Settings settings = fixedSizes(640, 480, -30, 0);
    struct Case {
        int mode; // as Bairitu stores it, hand-edited values too
        QSize expected;
    };
    // The clip is odd in both directions to show that halves are cut off: 175 x 1.5 = 262.5 gives
    // 262, and 99 x 2.5 = 247.5 gives 247. Numbers that are no display size fall back to the
    // original size, and a negative fixed size comes out unchanged.
    const std::vector<Case> cases = {
        {0, {175, 99}}, {1, {262, 148}}, {2, {350, 198}}, {3, {525, 297}},
        {4, {87, 49}},  {5, {437, 247}}, {6, {640, 480}}, {7, {-30, 0}},
        {8, {175, 99}}, {9, {175, 99}},  {-1, {175, 99}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displaySize(DisplayMode(c.mode), 175, 99, settings), c.expected)
            << "mode " << c.mode;
    // The fixed sizes ignore the clip, also one without a picture.
    EXPECT_EQ(displaySize(Fixed1, 0, 0, settings), QSize(640, 480));
    EXPECT_EQ(displaySize(Times3, 0, 0, settings), QSize(0, 0));
}

TEST(ZoomRulesTest, SizingModeFollowsSavedModeInFullScreen) {
    // Only full screen looks at the saved mode; in the next line Times2 stays although Times2_5 is
    // saved.
    EXPECT_EQ(sizingMode(FullScreen, Times3), Times3);
    EXPECT_EQ(sizingMode(Times2, Times2_5), Times2);
    EXPECT_EQ(sizingMode(Original, Original), Original);
}

// Mode, natural size and settings go in; the last three fields are the expected geometry.
struct LayoutCase {
    const char* name;
    DisplayMode mode;
    QSize natural;
    Settings settings;
    QRect holder;      // Panel3 in Panel2
    QSize videoArea;   // Panel2
    QSize imageWindow; // RealAudio1
};

TEST(ZoomRulesTest, LayoutOfDisplaySizes) {
    const Settings defaults;
    const std::vector<LayoutCase> cases = {
        {"qcif x1.0", Original, {176, 144}, defaults, {72, 0, 176, 144}, {320, 144}, {176, 144}},
        {"qcif x0.5", Half, {176, 144}, defaults, {116, 14, 88, 72}, {320, 100}, {88, 72}},
        {"odd x1.5", Times1_5, {175, 99}, defaults, {29, 0, 262, 148}, {320, 148}, {262, 148}},
        {"cif x2.0", Times2, {352, 288}, defaults, {0, 0, 704, 576}, {704, 576}, {704, 576}},
        {"odd remainder right and bottom",
         Original,
         {175, 99},
         defaults,
         {72, 0, 175, 99},
         {320, 100},
         {175, 99}},
        {"audio only x1.0", Original, {0, 0}, defaults, {0, 0, 0, 0}, {320, 100}, {320, 100}},
        {"audio only x3.0", Times3, {0, 0}, defaults, {0, 0, 0, 0}, {320, 100}, {320, 100}},
        {"audio only fixed 1", Fixed1, {0, 0}, defaults, {0, 0, 640, 480}, {640, 480}, {640, 480}},
        {"fixed 2 ignores clip",
         Fixed2,
         {176, 144},
         defaults,
         {0, 0, 800, 600},
         {800, 600},
         {800, 600}},
        {"fixed width 0",
         Fixed1,
         {176, 144},
         fixedSizes(0, 240, 0, 0),
         {0, 0, 0, 240},
         {320, 240},
         {0, 240}},
        {"fixed height 0",
         Fixed2,
         {176, 144},
         fixedSizes(0, 0, 200, 0),
         {60, 0, 200, 0},
         {320, 100},
         {200, 0}},
        // Negative sizes show no picture in that direction, like 0.
        {"fixed negative",
         Fixed1,
         {176, 144},
         fixedSizes(-50, -20, 0, 0),
         {0, 0, 0, 0},
         {320, 100},
         {0, 0}},
        {"fixed negative height",
         Fixed2,
         {0, 0},
         fixedSizes(0, 0, 400, -1),
         {0, 0, 400, 0},
         {400, 100},
         {400, 0}},
        {"fixed negative width",
         Fixed1,
         {0, 0},
         fixedSizes(-1, 50, 0, 0),
         {0, 25, 0, 50},
         {320, 100},
         {0, 50}},
        {"fixed beyond the limit",
         Fixed1,
         {0, 0},
         fixedSizes(2147483647, -2147483647 - 1, 0, 0),
         {0, 0, MaxViewExtent, 0},
         {MaxViewExtent, 100},
         {MaxViewExtent, 0}},
    };
    // The video area is never smaller than 320 by 100, and a smaller picture is centred in it: 88
    // by 72 lands at (320 - 88) / 2 = 116 and (100 - 72) / 2 = 14. With 175 the spare 145 pixels
    // split into 72 on the left and 73 on the right. A direction without any extent starts at 0
    // and is not centred.
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size = displaySize(c.mode, c.natural.width(), c.natural.height(), c.settings);
        const ViewLayout layout = sizeHenLayout(size.width(), size.height(), c.mode, 120);
        EXPECT_EQ(layout.panel3, c.holder);
        EXPECT_EQ(layout.panel2, QRect(QPoint(0, 0), c.videoArea));
        EXPECT_EQ(layout.imageWindow, c.imageWindow);

        // Everything else follows the video area.
        const int pw = c.videoArea.width();
        const int ph = c.videoArea.height();
        // A strip 110 pixels high lies under the video area, and the list begins 2 pixels right of
        // the column and shares its full height.
        EXPECT_EQ(layout.panel1, QRect(0, 0, pw, ph + 110));
        EXPECT_EQ(layout.panel4, QRect(0, ph, pw, 110));
        EXPECT_EQ(layout.panel5Width, pw);
        EXPECT_EQ(layout.listBox1, QRect(pw + 2, 0, 120, ph + 110));

        // No component may get a negative size or leave what a window system can map: the
        // client area with the list shown holds the column and the list.
        const QSize client = layout.panel1.united(layout.listBox1).size();
        EXPECT_EQ(client, QSize(pw + 2 + 120, ph + 110));
        for (const QSize s : {layout.imageWindow, layout.panel3.size(), client}) {
            EXPECT_GE(s.width(), 0);
            EXPECT_GE(s.height(), 0);
            // The row beyond the limit puts this to the test: its client area is MaxViewExtent + 2
            // + 120 wide, so raising that constant must leave room for the list.
            EXPECT_LE(s.width(), 32767);
            EXPECT_LE(s.height(), 32767);
        }
    }
}

TEST(ZoomRulesTest, TheListStandsBesideTheColumn) {
    // 704 is wider than the 320 minimum, so the column takes the picture's width. The 176 of the
    // next clip is not, so its column stays at 320 and the list starts at 322.
    const ViewLayout cif = sizeHenLayout(704, 576, Times2, 150);
    EXPECT_EQ(cif.panel1, QRect(0, 0, 704, 686));
    EXPECT_EQ(cif.listBox1, QRect(704 + 2, 0, 150, 686));
    const ViewLayout qcif = sizeHenLayout(176, 144, Original, 120);
    EXPECT_EQ(qcif.panel1, QRect(0, 0, 320, 254));
    EXPECT_EQ(qcif.listBox1, QRect(322, 0, 120, 254));
    // A hand-edited negative list width gives an empty list, not a negative one.
    EXPECT_EQ(sizeHenLayout(176, 144, Original, -40).listBox1, QRect(322, 0, 0, 254));
}

TEST(ZoomRulesTest, ImageWindowOfAZeroWidthDependsOnTheModeInForce) {
    // In full screen SizeHen sees the full-screen mode, not the saved fixed-size mode.
    EXPECT_EQ(sizeHenLayout(0, 480, Fixed1, 120).imageWindow, QSize(0, 480));
    // Only a fixed mode keeps a zero width for the image window; any other mode treats it as a
    // clip without a picture and gives 320 by 100. The holder below keeps its 0 by 480 all the
    // same.
    EXPECT_EQ(sizeHenLayout(0, 480, FullScreen, 120).imageWindow, QSize(320, 100));
    EXPECT_EQ(sizeHenLayout(0, 480, FullScreen, 120).panel3, QRect(0, 0, 0, 480));
}

TEST(ZoomRulesTest, CaptionsAndDisabledRows) {
    struct Case {
        int mode; // as Bairitu stores it
        std::optional<QString> caption;
        std::optional<ZoomRow> row;
    };
    const std::vector<Case> cases = {
        {0, "x1.0", ZoomRow::Orig},       {1, "x1.5", ZoomRow::Wid1},
        {2, "x2.0", ZoomRow::Wid2},       {3, "x3.0", ZoomRow::Wid3},
        {4, "x0.5", ZoomRow::Wid4},       {5, "x2.5", ZoomRow::Wid5},
        {6, "固定1", ZoomRow::Kotei1},    {7, "固定2", ZoomRow::Kotei2},
        {8, std::nullopt, std::nullopt},  {9, std::nullopt, std::nullopt},
        {-1, std::nullopt, std::nullopt},
    };
    // Caption and row must agree on which modes exist: 8, 9 and -1 have neither. The row names do
    // not rise with the factor, as Wid4 is x0.5 and Wid5 is x2.5.
    for (const Case& c : cases) {
        EXPECT_EQ(zoomCaption(DisplayMode(c.mode)), c.caption) << "mode " << c.mode;
        EXPECT_EQ(disabledZoomRow(DisplayMode(c.mode)), c.row) << "mode " << c.mode;
    }
}

} // namespace
