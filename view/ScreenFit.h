#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Keeping the window on its screen: where the size rule gives a window larger than the
// screen's available area, the picture is shown smaller, and a window that grew past the
// area's edges moves back inside. Where the window fits, nothing changes.

// The largest picture the window can show when `around` is what it adds to the picture (the
// control panel, the menu bar, the folder list, the window manager's frame). Never less than
// the smallest video area, which the window has whatever the picture.
QSize pictureRoom(QSize available, QSize around);

// The picture as shown in room: unchanged where it fits, else scaled down keeping its aspect
// (remainders dropped, never below one pixel). A picture without width or height (a fixed
// size of 0 or less) has no aspect: each side is held to the room on its own.
QSize fitPicture(QSize picture, QSize room);

// Where the frame's top-left corner goes so that the frame lies in available: where it is
// when it lies there, else moved just enough; a frame wider or taller than the area starts at
// the area's left or top edge.
QPoint frameOnScreen(const QRect& frame, const QRect& available);
