#pragma once

#include <QByteArray>
#include <QList>

class QWidget;

// The end of a launcher's startup notification (freedesktop startup-notification over X):
// the launcher shows busy feedback for a start until a "remove" message for its id reaches
// the root window. Qt's X platform ends the first start's own id (DESKTOP_STARTUP_ID) when
// the first window shows; Qt offers no way to end another id later, so the id a second start
// hands over is ended here once the running window has come up for it.

// The message that ends the startup of startupId; empty when the id is none a launcher makes
// (printable ASCII without blanks, quotes or backslashes, of reasonable length).
QByteArray startupRemoveMessage(const QByteArray& startupId);

// The message with its terminating zero in the 20-byte pieces of its client messages, the
// last one filled with zeros.
QList<QByteArray> startupMessagePieces(const QByteArray& message);

// Sends the remove message for startupId from window's X window; nothing without an X
// display or a usable id.
void endStartupNotice(const QByteArray& startupId, QWidget& window);
