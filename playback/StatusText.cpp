/*
 * Builds the status line from a play state and two times in milliseconds, with functions that keep
 * no state.
 */
#include "playback/StatusText.h"

#include "playback/PlayState.h"

namespace {
QString stateName(int playState) {
    switch (playState) {
    case PlayState::Stopped:
        return QStringLiteral("停止");
    case PlayState::Contacting:
        return QStringLiteral("接続中");
    case PlayState::Buffering:
        return QStringLiteral("バッファ中");
    case PlayState::Playing:
        return QStringLiteral("再生中");
    case PlayState::Paused:
        return QStringLiteral("一時停止");
    case PlayState::Seeking:
        return QStringLiteral("シーク中");
    // A state without a name leaves statusText to show the times alone.
    default:
        return {};
    }
}
} // namespace

QString clipTimeText(int ms) {
    // A negative time counts as zero, and fractions are cut, not rounded: 12999 ms shows as 0:12.
    const int seconds = qMax(ms, 0) / 1000;
    const int hours = seconds / 3600;
    // For 3723 seconds, 3723 / 60 is 62 and 62 % 60 is 2; with 1 hour and 3 seconds that shows as
    // 1:02:03.
    const int minutes = seconds / 60 % 60;
    const QString secondsText = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours == 0)
        return QStringLiteral("%1:%2").arg(minutes).arg(secondsText);
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secondsText);
}

QString statusText(int playState, int positionMs, int lengthMs) {
    const QString name = stateName(playState);
    if (playState == PlayState::Stopped || playState == PlayState::Contacting)
        return name;
    QString times = clipTimeText(positionMs);
    // A length of zero or less counts as unknown.
    if (lengthMs > 0)
        times += QStringLiteral(" / ") + clipTimeText(lengthMs);
    return name.isEmpty() ? times : name + QStringLiteral("  ") + times;
}
