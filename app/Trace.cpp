/*
 * Appends time-stamped lines to a file, opening and closing it on each call, so a line is handed
 * over before trace returns.
 */
#include "app/Trace.h"

#include <QDateTime>
#include <QFile>

void trace(const QString& line) {
    // Read at the first call only; later changes to the variable have no effect.
    static const QString path = qEnvironmentVariable("PELMOR_TRACE_FILE");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
        file.write((stamp + ' ' + line + '\n').toUtf8());
    }
}
