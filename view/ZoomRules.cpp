/*
 * Holds the arithmetic of the display modes, without touching a widget or keeping any state.
 * displaySize turns a mode and a natural size into a picture size, and sizeHenLayout turns that,
 * once fitted to the screen, into rectangles for each panel. The caption and the disabled menu row
 * follow from the mode's number alone.
 */
#include "view/ZoomRules.h"

#include "app/Settings.h"

#include <algorithm>
#include <array>

namespace {

bool isFixedSizeMode(DisplayMode zoomMode) {
    return zoomMode == DisplayMode::Fixed1 || zoomMode == DisplayMode::Fixed2;
}

int clampExtent(int value) {
    return std::clamp(value, 0, MaxViewExtent);
}

} // namespace

QSize displaySize(DisplayMode zoomMode, int naturalWidth, int naturalHeight,
                  const Settings& settings) {
    const int w = naturalWidth;
    const int h = naturalHeight;
    switch (zoomMode) {
    case DisplayMode::Times1_5:
        // Multiplied before dividing, so only the last half is lost: 175 gives 525 / 2 = 262,
        // where 175 / 2 * 3 would give 261.
        return {3 * w / 2, 3 * h / 2};
    case DisplayMode::Times2:
        return {2 * w, 2 * h};
    case DisplayMode::Times3:
        return {3 * w, 3 * h};
    case DisplayMode::Half:
        return {w / 2, h / 2};
    case DisplayMode::Times2_5:
        return {5 * w / 2, 5 * h / 2};
    case DisplayMode::Fixed1:
        return {settings.Sta1W, settings.Sta1H};
    case DisplayMode::Fixed2:
        return {settings.Sta2W, settings.Sta2H};
    default:
        // Full screen and unknown numbers end here, so callers pass the mode through sizingMode
        // first where full screen may be in force.
        return {w, h};
    }
}

int listBoxWidth(int listWid) {
    return clampExtent(listWid);
}

DisplayMode sizingMode(DisplayMode zoomMode, DisplayMode savedZoomMode) {
    return zoomMode == DisplayMode::FullScreen ? savedZoomMode : zoomMode;
}

ViewLayout sizeHenLayout(int width, int height, DisplayMode zoomMode, int listWid) {
    const int w = clampExtent(width);
    const int h = clampExtent(height);

    ViewLayout layout;
    // A width of 0 means no picture. Outside the fixed modes the image window then takes the
    // smallest video area, while its holder Panel3 stays 0 wide and shows none of it.
    if (w != 0)
        layout.imageWindow = {w, h};
    else if (isFixedSizeMode(zoomMode))
        layout.imageWindow = {0, h};
    else
        layout.imageWindow = {MinVideoWidth, MinVideoHeight};

    // The video area never goes below its minimum. A width of 200 stays in an area of 320 and
    // starts at (320 - 200) / 2 = 60; a width of 640 starts at 0 and widens the area to 640.
    int x = 0;
    int videoWidth = MinVideoWidth;
    if (w != 0 && w < MinVideoWidth)
        x = (MinVideoWidth - w) / 2;
    else if (w != 0)
        videoWidth = w;

    // Same rule for the height: 80 is placed 10 down in an area of 100, and the column is then 100
    // + 110 = 210 high.
    int y = 0;
    int videoHeight = MinVideoHeight;
    if (h != 0 && h < MinVideoHeight)
        y = (MinVideoHeight - h) / 2;
    else if (h != 0)
        videoHeight = h;

    const int columnHeight = videoHeight + ControlPanelHeight;
    layout.panel1 = QRect(0, 0, videoWidth, columnHeight);
    layout.panel2 = QRect(0, 0, videoWidth, videoHeight);
    layout.panel3 = QRect(x, y, w, h);
    layout.panel4 = QRect(0, videoHeight, videoWidth, ControlPanelHeight);
    layout.panel5Width = videoWidth;
    layout.listBox1 = QRect(videoWidth + 2, 0, listBoxWidth(listWid), columnHeight);
    return layout;
}

std::optional<QString> zoomCaption(DisplayMode zoomMode) {
    static const std::array<const char*, 8> captions = {"x1.0", "x1.5", "x2.0",  "x3.0",
                                                        "x0.5", "x2.5", "固定1", "固定2"};
    const int index = int(zoomMode);
    // The mode may be any stored number, so it is checked before it is used as an index.
    if (index < 0 || index >= int(captions.size()))
        return std::nullopt;
    // The last two captions are not ASCII, so the bytes must be read as UTF-8.
    return QString::fromUtf8(captions[index]);
}

std::optional<ZoomRow> disabledZoomRow(DisplayMode zoomMode) {
    const int index = int(zoomMode);
    if (index < 0 || index > int(ZoomRow::Kotei2))
        return std::nullopt;
    return ZoomRow(index);
}
