/*
 * Draws the toolbar images and the application and document icons, and looks in the result for a
 * fully opaque pixel, because a pixmap of the right size may still be blank.
 */
#include "view/ToolbarImages.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// A picture that rendered must have opaque pixels; an SVG Qt cannot draw gives none.
bool hasVisiblePixels(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                return true;
    // A null pixmap ends here too, as its image has no rows to scan.
    return false;
}

TEST(ToolbarImagesTest, EveryImageRendersAtToolbarSize) {
    const QList<QIcon> images = toolbarImages();
    // Has to stop the test: with an empty list the loop below would check nothing and pass.
    ASSERT_EQ(images.size(), 12);
    for (int index = 0; index < images.size(); ++index) {
        const QPixmap pixmap = images[index].pixmap(16, 16);
        // QIcon may hand back a smaller pixmap than the one asked for.
        EXPECT_EQ(pixmap.size(), QSize(16, 16)) << "image " << index;
        EXPECT_TRUE(hasVisiblePixels(pixmap)) << "image " << index;
    }
}

TEST(ToolbarImagesTest, IconsRender) {
    for (const int size : {16, 32}) {
        const QPixmap pixmap = appIconPixmap(size);
        EXPECT_EQ(pixmap.size(), QSize(size, size));
        EXPECT_TRUE(hasVisiblePixels(pixmap)) << size;
    }
    EXPECT_TRUE(hasVisiblePixels(appIcon().pixmap(32, 32)));
    EXPECT_TRUE(hasVisiblePixels(realMediaDocumentIcon().pixmap(16, 16)));
    EXPECT_TRUE(hasVisiblePixels(mp3DocumentIcon().pixmap(16, 16)));
}

} // namespace
