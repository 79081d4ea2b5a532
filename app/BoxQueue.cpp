/*
 * Holds error and information boxes in a queue and shows them through the wrapped MessageBoxes
 * from a queued call, while questions go straight through. Enqueuing schedules showNext, which
 * shows the head box if none is open and its owner's window has been exposed. Otherwise an event
 * filter or the end of the open box schedules it again.
 */
#include "app/BoxQueue.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

BoxQueue::BoxQueue(MessageBoxes& boxes, QObject* parent) : QObject(parent), boxes(boxes) {}

bool BoxQueue::confirm(QWidget* owner, const QString& text, const QString& caption) {
    return boxes.confirm(owner, text, caption);
}

void BoxQueue::error(QWidget* owner, const QString& text, const QString& caption) {
    enqueue({true, owner, text, caption, {}});
}

void BoxQueue::inform(QWidget* owner, const QString& text, const QString& caption) {
    enqueue({false, owner, text, caption, {}});
}

void BoxQueue::inform(QWidget* owner, const QString& text, const QString& caption,
                      std::function<void()> beforeShown) {
    enqueue({false, owner, text, caption, std::move(beforeShown)});
}

void BoxQueue::close() {
    closed = true;
    queue.clear();
}

void BoxQueue::enqueue(Box box) {
    if (closed)
        return;
    queue.enqueue(std::move(box));
    showSoon();
}

void BoxQueue::showSoon() {
    if (scheduled)
        return;
    scheduled = true;
    QMetaObject::invokeMethod(this, &BoxQueue::showNext, Qt::QueuedConnection);
}

// A window is on screen once the window system has exposed it: placed, so a box can be
// put over it. Later (minimized, say) its boxes no longer wait.
bool BoxQueue::onScreen(QWidget* owner) {
    if (!owner)
        return true;
    QWidget* window = owner->window();
    // The list holds QPointers, so a destroyed window's entry turns null and cannot match a new
    // window at the same address.
    if (seenWindows.contains(window))
        return true;
    if (QWindow* handle = window->windowHandle(); handle && handle->isExposed()) {
        seenWindows << window;
        return true;
    }
    // Shown, the window gets its native window; exposed, it is on screen.
    window->installEventFilter(this);
    if (QWindow* handle = window->windowHandle())
        handle->installEventFilter(this);
    return false;
}

bool BoxQueue::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Expose) {
        // The filter serves for one event; if the window is still not exposed, onScreen installs
        // it anew.
        watched->removeEventFilter(this);
        showSoon();
    }
    return QObject::eventFilter(watched, event);
}

void BoxQueue::showNext() {
    // Cleared first, so that boxes asked for while this one is open can schedule a call; that call
    // returns at showing.
    scheduled = false;
    if (showing || queue.isEmpty() || !onScreen(queue.head().owner))
        return;
    // Taken out before it is shown, as the box's event loop may add to the queue or clear it.
    const Box box = queue.dequeue();
    showing = true;
    if (box.beforeShown)
        box.beforeShown();
    if (box.error)
        boxes.error(box.owner, box.text, box.caption);
    else
        boxes.inform(box.owner, box.text, box.caption);
    showing = false;
    if (!queue.isEmpty())
        showSoon();
}
