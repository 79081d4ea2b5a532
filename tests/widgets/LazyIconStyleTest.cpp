/*
 * Checks that LazyIconStyle puts off making the menu bar's overflow picture until it is drawn,
 * then makes it a single time. A counting base style records each request by picture, so the test
 * can tell handing out an icon from producing its pixels.
 */
#include "app/LazyIconStyle.h"

#include <QApplication>
#include <QCommonStyle>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

// A style that counts the pictures asked of it.
class CountingStyle : public QCommonStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        ++(*asked)[icon];
        return QCommonStyle::standardIcon(icon, option, widget);
    }
    // A pointer, because standardIcon() is const and still has to count. It must be set before the
    // first request.
    std::map<StandardPixmap, int>* asked = nullptr;
};

TEST(LazyIconStyle, TheMenuBarsOverflowPictureIsMadeOnceWhenFirstDrawn) {
    std::map<QStyle::StandardPixmap, int> asked;
    auto* base = new CountingStyle;
    base->asked = &asked;
    auto* style = new LazyIconStyle(base);
    QApplication::setStyle(style); // the application owns it from here

    QMenuBar bar;
    bar.addMenu(QStringLiteral("ファイル(&F)"));
    EXPECT_EQ(asked[QStyle::SP_ToolBarHorizontalExtensionButton], 0);

    const QIcon arrow = style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    EXPECT_EQ(asked[QStyle::SP_ToolBarHorizontalExtensionButton], 0);
    const QImage drawn = arrow.pixmap(16, 16).toImage();
    // The reference picture comes from a separate plain style, so making it does not add to the
    // count.
    const QImage made = QCommonStyle()
                            .standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)
                            .pixmap(16, 16)
                            .toImage();
    EXPECT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32),
              made.convertToFormat(QImage::Format_ARGB32));
    // Another size must be served from the picture already made; the count stays at 1.
    arrow.pixmap(24, 24);
    EXPECT_EQ(asked[QStyle::SP_ToolBarHorizontalExtensionButton], 1);

    // Every other picture comes from the style at once.
    style->standardIcon(QStyle::SP_MessageBoxCritical);
    EXPECT_EQ(asked[QStyle::SP_MessageBoxCritical], 1);
}

} // namespace
