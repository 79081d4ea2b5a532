#pragma once

#include <QPixmap>
#include <QString>

// Registers the program's pictures (":/toolbar/...", ":/icons/...", ":/chooser/...", and
// ":/pictures/...", their renderings) once. They live in a static library that nothing else
// references, so every user of a ":/" path calls this first.
void ensureResources();

// The PNG file the build rendered an SVG resource into at pixels x pixels:
// ":/toolbar/00-play.svg" at 32 is ":/pictures/toolbar/00-play-32.png".
QString builtPictureName(const QString& resource, int pixels);

// One of the program's SVG pictures on a transparent square of size x size device-independent
// pixels at the device pixel ratio: the PNG built from it when there is one of that many
// pixels (what Qt Svg draws, pixel for pixel), else drawn from the SVG by Qt's SVG icon
// engine, which is loaded only then (a fractional ratio). A null pixmap when the resource is
// not a picture.
QPixmap programPicture(const QString& resource, int size, qreal ratio = 1.0);
