#pragma once

#include <QPixmap>
#include <QString>

// Registers the program's pictures (":/toolbar/...", ":/icons/...", ":/chooser/...") once.
// They live in a static library that nothing else references, so every user of a ":/" path
// calls this first.
void ensureResources();

// One of the program's SVG pictures drawn on a transparent square of size x size device-
// independent pixels, at the screen's device pixel ratio; a null pixmap when the resource
// is not a picture.
QPixmap renderPicture(const QString& resource, int size, qreal ratio = 1.0);
