#include "app/Resources.h"

#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QtGlobal>

// Q_INIT_RESOURCE must not be used inside a namespace.
static void registerPelmorResources() {
    Q_INIT_RESOURCE(pelmor);
    Q_INIT_RESOURCE(pelmor_pictures);
}

void ensureResources() {
    static const bool registered = [] {
        registerPelmorResources();
        return true;
    }();
    Q_UNUSED(registered);
}

QString builtPictureName(const QString& resource, int pixels) {
    QStringView name(resource);
    if (name.startsWith(u":/"))
        name = name.sliced(2);
    if (name.endsWith(u".svg"))
        name.chop(4);
    return QStringLiteral(":/pictures/%1-%2.png").arg(name).arg(pixels);
}

QPixmap programPicture(const QString& resource, int size, qreal ratio) {
    ensureResources();
    const QSize pixels = QSize(size, size) * ratio;
    QImageReader reader(builtPictureName(resource, pixels.width()), "png");
    // Qt's own PNG reader alone: left to detect the format, the reader loads every image
    // plug-in (the SVG one with Qt Svg too) to ask it whether it reads the file.
    reader.setAutoDetectImageFormat(false);
    QImage built = reader.read();
    if (built.isNull())
        return QIcon(resource).pixmap(QSize(size, size), ratio);
    built.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(std::move(built));
}
