// The main window's rewind and fast forward: its handlers hand over to winding.
#include "app/Unit1.h"

#include "playback/Winding.h"

#include <QMouseEvent>
#include <QToolButton>

// The wind buttons' presses and releases, with the mouse button that made them.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    // Other events, such as moves over these buttons, keep their normal handling in the base
    // class.
    if ((watched != ToolButton14 && watched != ToolButton15) || !(press || release))
        return QMainWindow::eventFilter(watched, event);
    // The cast is valid because only mouse presses and releases get past the test above.
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    // Only the press hands its button on; the release handlers take none, so letting go of any
    // button reaches them.
    guarded([&] {
        if (watched == ToolButton14)
            press ? ToolButton14MouseDown(button) : ToolButton14MouseUp();
        else
            press ? ToolButton15MouseDown(button) : ToolButton15MouseUp();
    });
    // Consumed here, so the tool button itself does not react to the press or release.
    return true;
}

void TForm1::ToolButton14MouseDown(Qt::MouseButton button) {
    windingControl->rewindPress(button);
}

void TForm1::ToolButton14MouseUp() {
    windingControl->rewindRelease();
}

void TForm1::ToolButton15MouseDown(Qt::MouseButton button) {
    windingControl->forwardPress(button);
}

void TForm1::ToolButton15MouseUp() {
    windingControl->forwardRelease();
}

void TForm1::Timer2Timer() {
    windingControl->rewindStep();
}

void TForm1::Timer3Timer() {
    windingControl->forwardStep();
}

// Called first when a clip closes, before playback handles the closing.
void TForm1::endWindingOnClose() {
    windingControl->endOnClose();
}
