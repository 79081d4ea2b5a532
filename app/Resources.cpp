#include "app/Resources.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtGlobal>

// Q_INIT_RESOURCE must not be used inside a namespace.
static void registerPelmorResources() {
    Q_INIT_RESOURCE(pelmor);
}

void ensureResources() {
    static const bool registered = [] {
        registerPelmorResources();
        return true;
    }();
    Q_UNUSED(registered);
}

QPixmap renderPicture(const QString& resource, int size, qreal ratio) {
    ensureResources();
    QSvgRenderer renderer(resource);
    if (!renderer.isValid())
        return {};
    QImage image(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}
