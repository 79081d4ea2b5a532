/*
 * Gathers failures through add, then words them as one message whose form and choice of log lines
 * depend on the count.
 */
#include "playback/LoadFailures.h"

namespace {
constexpr int shownDetails = 4;
}

void LoadFailures::add(const QString& location, const QString& reason, const QStringList& lines) {
    if (count++ > 0)
        return;
    firstLocation = location;
    firstReason = reason;
    details = lines;
}

QString loadFailureText(const LoadFailures& failures) {
    const bool several = failures.count > 1;
    // Location and reason go in through one arg call, so a %3 inside a path is not taken for a
    // placeholder.
    QString text =
        several ? QStringLiteral("リストの %1 個のクリップを開けません。最初のクリップ: %2\n%3")
                      .arg(failures.count)
                      .arg(failures.firstLocation, failures.firstReason)
                : QStringLiteral("クリップを開けません: %1\n%2")
                      .arg(failures.firstLocation, failures.firstReason);
    int shown = 0;
    for (const QString& line : failures.details) {
        if (shown == shownDetails)
            break;
        // Skipped before shown is raised, so lines about other entries do not use up the four.
        if (several && !line.contains(failures.firstLocation))
            continue;
        text += QLatin1Char('\n') + line;
        ++shown;
    }
    return text;
}
