#include "app/Trace.h"

#include <QFile>

void trace(const QString& line) {
    static const QString path = qEnvironmentVariable("PELMOR_TRACE_FILE");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write((line + '\n').toUtf8());
}
