/*
 * Makes the menu bar compact by answering for its metrics, sizes and item drawing, and passes
 * everything else on to LazyIconStyle. Size and drawing belong together: sizeFromContents grows an
 * item by the padding, and drawControl takes the same padding off again before the base style
 * draws. Both must use the same constants, or the text no longer fits its rectangle.
 */
#include "app/PelmorStyle.h"

#include <QStyleOptionMenuItem>

namespace {

// Around each menu bar item's text: left and right, top and bottom.
constexpr int itemPaddingX = 3;
constexpr int itemPaddingY = 2;

} // namespace

int PelmorStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                             const QWidget* widget) const {
    switch (metric) {
    case PM_MenuBarItemSpacing:
    case PM_MenuBarPanelWidth:
    case PM_MenuBarVMargin:
        return 0;
    case PM_MenuBarHMargin:
        return 1;
    default:
        return LazyIconStyle::pixelMetric(metric, option, widget);
    }
}

QSize PelmorStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                    const QSize& contents, const QWidget* widget) const {
    switch (type) {
    case CT_MenuBar:
        // The items and margins above are all the bar takes.
        return contents;
    case CT_MenuBarItem:
        // Contents of 40 by 16 pixels make an item of 46 by 20.
        return contents + QSize(2 * itemPaddingX, 2 * itemPaddingY);
    default:
        return LazyIconStyle::sizeFromContents(type, option, contents, widget);
    }
}

void PelmorStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    if (element == CE_MenuBarItem) {
        // The cast gives null for an option of another kind, which is then drawn without padding.
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            QStyleOptionMenuItem inside(*item);
            inside.rect =
                item->rect.adjusted(itemPaddingX, itemPaddingY, -itemPaddingX, -itemPaddingY);
            LazyIconStyle::drawControl(element, &inside, painter, widget);
            return;
        }
    }
    LazyIconStyle::drawControl(element, option, painter, widget);
}
