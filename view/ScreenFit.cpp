/*
 * Works out in whole pixels how much room a window leaves its picture, shrinks a picture to that
 * room and moves a frame back onto the screen.
 */
#include "view/ScreenFit.h"

#include "view/ZoomRules.h"

#include <algorithm>

QSize pictureRoom(QSize available, QSize around) {
    return {std::max(available.width() - around.width(), MinVideoWidth),
            std::max(available.height() - around.height(), MinVideoHeight)};
}

QSize fitPicture(QSize picture, QSize room) {
    const int w = picture.width();
    const int h = picture.height();
    if (w <= room.width() && h <= room.height())
        return picture;
    // Without both sides there is no aspect to keep, so each is cut alone.
    if (w <= 0 || h <= 0)
        return {std::min(w, room.width()), std::min(h, room.height())};
    // The side with the smaller share of its room decides the scale.
    const qint64 heightBound = qint64(w) * room.height();
    const qint64 widthBound = qint64(h) * room.width();
    // 1920 x 1440 in 800 x 690 gives 1324800 against 1152000: the width decides, and the height
    // becomes 1152000 / 1920 = 600.
    if (heightBound <= widthBound)
        return {int(std::max<qint64>(1, heightBound / h)), room.height()};
    return {room.width(), int(std::max<qint64>(1, widthBound / w))};
}

QPoint frameOnScreen(const QRect& frame, const QRect& available) {
    auto inside = [](int at, int length, int areaStart, int areaLength) {
        // The start edge is applied last, so a frame longer than the area keeps its top left
        // corner visible.
        return std::max(std::min(at, areaStart + areaLength - length), areaStart);
    };
    return {inside(frame.x(), frame.width(), available.x(), available.width()),
            inside(frame.y(), frame.height(), available.y(), available.height())};
}
