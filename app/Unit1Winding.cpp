// The main window's rewind and fast forward: its handlers hand over to winding.
#include "app/Unit1.h"

#include "playback/Winding.h"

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

void TForm1::endWindingOnClose() {
    windingControl->endOnClose();
}
