// Renders one SVG picture into PNG files, one per pixel size, at build time: the player shows
// its pictures from these files and so needs no SVG renderer of its own.
//
//   pelmor-render-picture PICTURE.svg OUTPUT-PREFIX PIXELS...
//
// writes OUTPUT-PREFIX-PIXELS.png for each size: the whole picture drawn on a transparent
// square of PIXELS x PIXELS, as QSvgRenderer draws it into a premultiplied ARGB image.

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PICTURE.svg OUTPUT-PREFIX PIXELS...\n", argv[0]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: not a picture Qt can draw\n", argv[1]);
        return 1;
    }
    for (int index = 3; index < argc; ++index) {
        bool number = false;
        const int pixels = QByteArray(argv[index]).toInt(&number);
        if (!number || pixels <= 0) {
            std::fprintf(stderr, "%s: not a size in pixels\n", argv[index]);
            return 2;
        }
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        const QString output =
            QString::fromLocal8Bit(argv[2]) + QStringLiteral("-%1.png").arg(pixels);
        if (!image.save(output, "PNG")) {
            std::fprintf(stderr, "%s: cannot be written\n", qPrintable(output));
            return 1;
        }
    }
    return 0;
}
