/*
 * Runs handlers behind a catch that turns their exceptions into a trace line and an error box.
 */
#include "app/ErrorGuard.h"

#include "app/MessageBoxes.h"
#include "app/PelmorError.h"
#include "app/Trace.h"

QString errorBoxText(const QString& message) {
    // By character code "Failed" gains a full stop, and so does "Why?" (63 against 46), while
    // "Stop!" (33) stays.
    if (!message.isEmpty() && message.back() > QChar('.'))
        return message + '.';
    return message;
}

bool runGuarded(MessageBoxes& boxes, QWidget* owner, const std::function<void()>& handler) {
    QString message;
    try {
        handler();
        return true;
    } catch (const PelmorError& error) {
        message = error.text();
    } catch (const std::exception& error) {
        message = QString::fromLocal8Bit(error.what());
    }
    const QString text = errorBoxText(message);
    trace(QStringLiteral("box ") + text);
    boxes.error(owner, text, QStringLiteral("Pelmor"));
    return false;
}
