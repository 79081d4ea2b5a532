#include "app/Resources.h"
#include "playback/FolderListBox.h"
#include "view/ToolbarImages.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include <vector>

namespace {

// How the player drew its pictures before they were built: the SVG on a transparent
// premultiplied square of that many pixels.
QImage svgRendering(const QString& resource, int pixels) {
    ensureResources();
    QSvgRenderer renderer(resource);
    EXPECT_TRUE(renderer.isValid()) << resource.toStdString();
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

// The picture as it reaches the screen is the SVG's rendering, pixel for pixel.
void expectSvgPixels(const QPixmap& shown, const QString& resource, int pixels) {
    SCOPED_TRACE(resource.toStdString() + " at " + std::to_string(pixels));
    const QImage expected = svgRendering(resource, pixels);
    const QImage image = shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(image.size(), expected.size());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), expected.pixel(x, y)) << "pixel " << x << "," << y;
}

// Every size an icon holds is a built picture, the same as its SVG drawn at that size.
void expectBuiltIcon(const QIcon& icon, const QString& resource, const std::vector<int>& sizes) {
    SCOPED_TRACE(resource.toStdString());
    ensureResources();
    QList<QSize> expectedSizes;
    for (const int pixels : sizes) {
        expectedSizes << QSize(pixels, pixels);
        EXPECT_TRUE(QFile::exists(builtPictureName(resource, pixels))) << pixels;
        expectSvgPixels(icon.pixmap(QSize(pixels, pixels)), resource, pixels);
    }
    EXPECT_EQ(icon.availableSizes(), expectedSizes);
}

TEST(BuiltPicturesTest, ToolbarAndIconsAreTheirSvgsPixelForPixel) {
    const QStringList toolbar = toolbarImageResources();
    const QList<QIcon> images = toolbarImages();
    ASSERT_EQ(images.size(), toolbar.size());
    for (int index = 0; index < images.size(); ++index)
        expectBuiltIcon(images[index], toolbar[index], {16, 32});
    expectBuiltIcon(appIcon(), QStringLiteral(":/icons/pelmor.svg"), {16, 32, 48, 64});
    expectBuiltIcon(realMediaDocumentIcon(), QStringLiteral(":/icons/doc-realmedia.svg"), {16, 32});
    expectBuiltIcon(mp3DocumentIcon(), QStringLiteral(":/icons/doc-mp3.svg"), {16, 32});
}

// The chooser's rows at the screen's device pixel ratio: built for 1 and 2, drawn from the
// SVG at any other ratio, as sharp as before.
TEST(BuiltPicturesTest, ChooserPicturesAtEveryRatio) {
    struct Case {
        qreal ratio;
        int pixels;
        bool built;
    };
    const std::vector<Case> cases = {
        {1.0, 16, true}, {2.0, 32, true}, {1.25, 20, false}, {1.5, 24, false}, {3.0, 48, false}};
    ensureResources();
    for (const char* resource : {":/chooser/00-folder.svg", ":/chooser/01-parent.svg",
                                 ":/toolbar/09-unknown-document.svg"}) {
        for (const Case& row : cases) {
            SCOPED_TRACE(row.ratio);
            const QString name = QString::fromLatin1(resource);
            EXPECT_EQ(QFile::exists(builtPictureName(name, row.pixels)), row.built);
            const QPixmap picture = programPicture(name, RowPictureSize, row.ratio);
            EXPECT_EQ(picture.devicePixelRatio(), row.ratio);
            expectSvgPixels(picture, name, row.pixels);
        }
    }
}

TEST(BuiltPicturesTest, WhatIsNoPictureGivesNone) {
    EXPECT_TRUE(programPicture(QStringLiteral(":/nothing/here.svg"), 16).isNull());
    EXPECT_TRUE(programPicture(QStringLiteral(":/nothing/here.svg"), 16, 1.5).isNull());
}

} // namespace
