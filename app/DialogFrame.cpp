/*
 * Gives a dialog a title bar with only a close button and attaches an event filter that undoes
 * minimising. The filter notices the state change, then restores the owner's window and the dialog
 * on a later pass of the event loop.
 */
#include "app/DialogFrame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class StayUnminimised : public QObject {
public:
    explicit StayUnminimised(QWidget& dialog) : QObject(&dialog), dialog(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog && event->type() == QEvent::WindowStateChange &&
            dialog.isMinimized())
            // Once the window manager has finished minimising, both come back.
            QTimer::singleShot(0, &dialog, [this] { restore(); });
        return false;
    }

private:
    // Both states are read afresh here, since they may have changed before the timer fired.
    void restore() {
        QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
        if (owner && owner->isMinimized())
            owner->showNormal();
        if (dialog.isMinimized())
            dialog.showNormal();
    }

    QWidget& dialog;
};

} // namespace

// Call before the dialog is shown: setWindowFlags hides a visible widget.
void useDialogFrame(QWidget& dialog) {
    // Without CustomizeWindowHint the window manager is left to add its default buttons.
    dialog.setWindowFlags((dialog.windowFlags() & Qt::WindowStaysOnTopHint) | Qt::Dialog |
                          Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    dialog.installEventFilter(new StayUnminimised(dialog));
}
