#include "view/FramePlacement.h"

#include "view/ScreenFit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// A window manager that keeps the frame elsewhere is asked this often, then left to it.
constexpr int MaxCorrections = 3;

} // namespace

PlacementStep placementStep(bool framed, bool sizeSettled, QPoint frame, QPoint wanted,
                            int correctionsLeft) {
    if (!framed || !sizeSettled)
        return PlacementStep::Wait;
    if (frame == wanted || correctionsLeft <= 0)
        return PlacementStep::Done;
    return PlacementStep::Correct;
}

FramePlacement::FramePlacement(QWidget& window) : QObject(&window), window(window) {
    window.installEventFilter(this);
}

void FramePlacement::moveFrameTo(QPoint at) {
    wanted = at;
    correctionsLeft = MaxCorrections;
    requestPlace();
}

void FramePlacement::keepOnScreen() {
    // Before it is shown, a window without a place of its own is placed by the window manager.
    if (!window.isVisible() && !wanted)
        return;
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QPoint from = framePosition();
    const QRect frame(from, window.size().grownBy(frameMargins()));
    const QPoint to = frameOnScreen(frame, screen->availableGeometry());
    if (to != from)
        moveFrameTo(to);
}

QPoint FramePlacement::framePosition() const {
    return wanted ? *wanted : window.pos();
}

QMargins FramePlacement::frameMargins() const {
    const QWindow* handle = window.windowHandle();
    return wasFramed && handle ? handle->frameMargins() : QMargins();
}

bool FramePlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window && event->type() == QEvent::Show) {
        placeBeforeMapping();
    } else if (watched == window.windowHandle()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize)
            checkReport();
    }
    return false;
}

void FramePlacement::placeBeforeMapping() {
    QWindow* handle = window.windowHandle();
    if (!handle)
        return;
    if (!watchingWindow) {
        handle->installEventFilter(this);
        watchingWindow = true;
    }
    if (!wanted || wasFramed)
        return;
    // The show event comes before the window is mapped: the native window takes the widget's
    // final geometry first, so Qt maps it as it is, with the frame's place asked for.
    window.move(*wanted);
    handle->setGeometry(window.geometry());
    handle->setFramePosition(*wanted);
}

void FramePlacement::requestPlace() {
    QWindow* handle = window.windowHandle();
    if (!handle || !window.isVisible()) {
        // Taken when the window is shown.
        window.move(*wanted);
        return;
    }
    if (wasFramed) {
        // The frame's size is known: the window's inside goes where the frame leaves it, and
        // Qt's own idea of the place stays right for the resizes that follow.
        const QMargins margins = handle->frameMargins();
        handle->setPosition(*wanted + QPoint(margins.left(), margins.top()));
    } else {
        handle->setFramePosition(*wanted);
    }
}

void FramePlacement::checkReport() {
    QWindow* handle = window.windowHandle();
    const bool framedNow = handle->isExposed();
    if (framedNow && !wasFramed) {
        wasFramed = true;
        emit framed();
    }
    if (!wanted)
        return;
    const QMargins margins = handle->frameMargins();
    const QPoint frame = handle->geometry().topLeft() - QPoint(margins.left(), margins.top());
    // Reports of sizes the window had on the way are followed by the one of its final size.
    const bool fixedSize = window.minimumSize() == window.maximumSize();
    const bool settled = !fixedSize || handle->size() == window.minimumSize();
    switch (placementStep(framedNow, settled, frame, *wanted, correctionsLeft)) {
    case PlacementStep::Wait:
        break;
    case PlacementStep::Done:
        wanted.reset();
        break;
    case PlacementStep::Correct:
        --correctionsLeft;
        requestPlace();
        break;
    }
}
