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

// How a name is shown. Names made on Japanese Windows arrive as Shift-JIS bytes: a name whose
// bytes are not valid UTF-8 is shown decoded as CP932, the rule the settings file is read
// by; bytes that are no CP932 either show as U+FFFD. Only for showing: a file is opened by
// the name's own bytes (encodeFileName).
QString displayFileName(const QString& name);
