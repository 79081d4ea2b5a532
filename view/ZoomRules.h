#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

struct Settings;

// Display size modes, numbered as Bairitu stores them. Any other value (a hand-edited
// Bairitu) is kept as it is and sizes like Original.
enum class DisplayMode : int {
    Original = 0, // the clip's own size
    Times1_5 = 1,
    Times2 = 2,
    Times3 = 3,
    Half = 4,
    Times2_5 = 5,
    Fixed1 = 6, // Sta1W x Sta1H
    Fixed2 = 7, // Sta2W x Sta2H
    FullScreen = 8,
};

// The smallest video area; a smaller picture is centred in it.
inline constexpr int MinVideoWidth = 320;
inline constexpr int MinVideoHeight = 100;
// Height of Panel4, the control panel below the video area.
inline constexpr int ControlPanelHeight = 110;
// Picture sizes and the list width are held below this, so the window stays inside what
// X11 can map (32767) and no sum overflows.
inline constexpr int MaxViewExtent = 16000;

// Display size of a clip of natural size naturalWidth x naturalHeight in mode zoomMode; the
// fixed sizes come from Sta1W/Sta1H and Sta2W/Sta2H unchanged. Halving and the factors 1.5
// and 2.5 drop the remainder.
QSize displaySize(DisplayMode zoomMode, int naturalWidth, int naturalHeight,
                  const Settings& settings);

// The folder list's width on screen: ListWid as it is, but held to 0 to MaxViewExtent like the
// picture. Every use of the width takes it from here.
int listBoxWidth(int listWid);

// The mode the window is laid out for: while full screen, the one saved on entering it.
DisplayMode sizingMode(DisplayMode zoomMode, DisplayMode savedZoomMode);

// Every size and place SizeHen gives, in the coordinates of each component's parent.
struct ViewLayout {
    QSize imageWindow; // RealAudio1, at 0,0 in Panel3
    QRect panel1;      // left column, in the client area
    QRect panel2;      // video area, at the top of Panel1
    QRect panel3;      // picture holder, in Panel2
    QRect panel4;      // control panel, below Panel2 in Panel1
    int panel5Width = 0;
    QRect listBox1; // folder list, right of Panel1
};

// The layout for a picture of width x height while zoomMode is in force. A negative width or
// height is taken as 0 (no picture in that direction, as a fixed size of 0 gives), and sizes
// above MaxViewExtent as MaxViewExtent, so no component ever gets a negative or unmappable
// size. The list takes listBoxWidth(listWid).
ViewLayout sizeHenLayout(int width, int height, DisplayMode zoomMode, int listWid);

// Label1's text for the mode; none for full screen and values outside Original to Fixed2
// (the label keeps its text).
std::optional<QString> zoomCaption(DisplayMode zoomMode);

// The rows of size items, each a visible menu item, a right-click item and a hidden shortcut
// item that select one mode (Orig: MenuOrig, POrig1, mm10; the command table says which
// items a row holds). The value of each row is the mode it selects.
enum class ZoomRow {
    Orig = int(DisplayMode::Original),
    Wid1 = int(DisplayMode::Times1_5),
    Wid2 = int(DisplayMode::Times2),
    Wid3 = int(DisplayMode::Times3),
    Wid4 = int(DisplayMode::Half),
    Wid5 = int(DisplayMode::Times2_5),
    Kotei1 = int(DisplayMode::Fixed1),
    Kotei2 = int(DisplayMode::Fixed2),
};

// The row disabled while the mode is in force; none for full screen and out-of-range values.
std::optional<ZoomRow> disabledZoomRow(DisplayMode zoomMode);
