#pragma once

#include "TestSupport.h"

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace testing_support {

// The player events and error boxes a real pelmor process appends to the file named by
// PELMOR_TRACE_FILE, one "<ms since epoch> <kind> <text>" line each.
struct TraceEvent {
    qint64 ms = 0;
    QString kind; // open, opened, closed, state, listed, error, box, wind, forward, volume-key
    QString text;
};

class TraceLog {
public:
    explicit TraceLog(QString path) : file(std::move(path)) {}
    const QString& path() const { return file; }

    QList<TraceEvent> events() const {
        QList<TraceEvent> all;
        for (const QString& line : QString::fromUtf8(readFile(file)).split('\n')) {
            const QStringList parts = line.split(' ');
            if (parts.size() < 2)
                continue;
            all.append({parts[0].toLongLong(), parts[1], parts.mid(2).join(' ')});
        }
        return all;
    }

    // Events from position `from` on (positions count from 0 in the order written).
    QList<TraceEvent> eventsFrom(qsizetype from) const { return events().mid(from); }
    qsizetype size() const { return events().size(); }

    // The file names of the clips opened from position `from` on.
    QStringList openedFrom(qsizetype from = 0) const {
        QStringList names;
        for (const TraceEvent& event : eventsFrom(from)) {
            if (event.kind == QLatin1String("opened"))
                names << QFileInfo(event.text).fileName();
        }
        return names;
    }

    // Whether an event of that kind (and text, when given) was written from position `from`.
    bool has(const QString& kind, qsizetype from = 0, const QString& text = {}) const {
        for (const TraceEvent& event : eventsFrom(from)) {
            if (event.kind == kind && (text.isNull() || event.text == text))
                return true;
        }
        return false;
    }

    // The position just after the last event of that kind, or -1 when there is none.
    qsizetype after(const QString& kind) const {
        const QList<TraceEvent> all = events();
        for (qsizetype i = all.size() - 1; i >= 0; --i) {
            if (all[i].kind == kind)
                return i + 1;
        }
        return -1;
    }

private:
    QString file;
};

} // namespace testing_support
