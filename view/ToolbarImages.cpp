/*
 * Builds the toolbar, application and document icons from SVG resources, each rendered by
 * programPicture at the pixel sizes asked for.
 */
#include "view/ToolbarImages.h"

#include "app/Resources.h"

#include <array>

namespace {

// Drawn at both sizes so the icon stays sharp on screens with a device pixel ratio of 2.
QIcon svgIcon(const QString& resource, int size) {
    QIcon icon;
    for (const int pixels : {size, 2 * size}) {
        const QPixmap pixmap = programPicture(resource, pixels);
        // A null rendering is left out of the icon, but toolbarImages still appends the icon, so
        // the images after it keep their indexes.
        if (!pixmap.isNull())
            icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QStringList toolbarImageResources() {
    // The place in this array is the index that ToolbarImageIndex names, so an entry added or
    // moved here needs the same change there. The number in a file name is only part of the path.
    static const std::array<const char*, 12> files = {
        "00-play",        "01-pause",
        "02-stop",        "03-next",
        "04-previous",    "05-always-on-top",
        "06-repeat-one",  "07-repeat-all",
        "08-folder-list", "09-unknown-document",
        "10-rewind",      "11-fast-forward",
    };
    QStringList resources;
    for (const char* file : files)
        resources.append(QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(file)));
    return resources;
}

QList<QIcon> toolbarImages() {
    QList<QIcon> images;
    for (const QString& resource : toolbarImageResources())
        images.append(svgIcon(resource, 16));
    return images;
}

QIcon appIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64})
        icon.addPixmap(appIconPixmap(size));
    return icon;
}

QPixmap appIconPixmap(int size) {
    return programPicture(QStringLiteral(":/icons/pelmor.svg"), size);
}

QIcon realMediaDocumentIcon() {
    return svgIcon(QStringLiteral(":/icons/doc-realmedia.svg"), 16);
}

QIcon mp3DocumentIcon() {
    return svgIcon(QStringLiteral(":/icons/doc-mp3.svg"), 16);
}
