/*
 * Puts off making the two toolbar extension icons until their picture is needed. standardIcon
 * returns a QIcon around an engine that remembers the base style and the picture wanted; the first
 * call that draws, measures or tests the icon for null fetches the real one, and later calls on
 * that engine reuse it. Other icons come straight from QProxyStyle.
 */
#include "app/LazyIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <optional>

namespace {

// A picture of the style made the first time it is drawn or measured.
class StyleIconEngine : public QIconEngine {
public:
    StyleIconEngine(const QStyle* style, QStyle::StandardPixmap which)
        : style(style), which(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    // A clone starts without the picture and fetches its own on first use.
    QIconEngine* clone() const override { return new StyleIconEngine(style, which); }

private:
    const QIcon& icon() {
        if (!made)
            made = style->standardIcon(which);
        return *made;
    }

    // Not owned: the style has to outlive the icons that point to it.
    const QStyle* style;
    QStyle::StandardPixmap which;
    std::optional<QIcon> made;
};

} // namespace

QIcon LazyIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                  const QWidget* widget) const {
    // The engine gets the base style, not this one: asking this style again would return another
    // lazy icon, and so on without end.
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new StyleIconEngine(baseStyle(), icon));
    return QProxyStyle::standardIcon(icon, option, widget);
}
