// The main window's rewind and fast forward: its handlers hand over to winding.
#include "app/Unit1.h"

#include "playback/Winding.h"

void TForm1::ToolButton14MouseDown(Qt::MouseButton button) {
    winding->rewindPress(button);
}

void TForm1::ToolButton14MouseUp() {
    winding->rewindRelease();
}

void TForm1::ToolButton15MouseDown(Qt::MouseButton button) {
    winding->forwardPress(button);
}

void TForm1::ToolButton15MouseUp() {
    winding->forwardRelease();
}

void TForm1::Timer2Timer() {
    winding->rewindStep();
}

void TForm1::Timer3Timer() {
    winding->forwardStep();
}

void TForm1::endWindingOnClose() {
    winding->endOnClose();
}
