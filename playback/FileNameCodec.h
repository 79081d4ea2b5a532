#pragma once

#include <QByteArray>
#include <QString>

// File names on Linux are bytes, not necessarily UTF-8. Qt's own decoding turns invalid
// bytes into U+FFFD (and QDir drops such entries altogether), so a file with such a name
// could be neither listed nor opened again. These two functions convert losslessly: valid
// UTF-8 decodes as usual, and each byte that is not part of a valid sequence becomes the
// lone surrogate U+DC80..U+DCFF, which encodeFileName turns back into that byte.
QString decodeFileName(const QByteArray& bytes);
QByteArray encodeFileName(const QString& name);
