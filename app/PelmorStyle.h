#pragma once

#include "app/LazyIconStyle.h"

// The application's style: Qt's own, with its pictures made when first drawn (LazyIconStyle)
// and a compact menu bar, so that every top-level menu, the capture command included, fits
// the narrowest window (320 pixels) side by side and none hides behind the overflow arrow.
// The bar has no spacing between items, a margin of 1 pixel left and right and none above or
// below, and each item a padding of 3 pixels left and right and 2 above and below, inside
// which the base style draws it.
class PelmorStyle : public LazyIconStyle {
public:
    using LazyIconStyle::LazyIconStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
