// The main window's side of the capture command.
#include "app/Unit1.h"

#include "view/Capture.h"
#include "view/ViewSizing.h"

// Both callbacks look up their object at each call, so a missing player throws from player() when
// the capture asks for it, not while the window is built.
void TForm1::makeCapture() {
    captureCommand = std::make_unique<Capture>(
        settings, CaptureHost{[this]() -> PlayerControl& { return player(); },
                              [this] { return sizing->askedPictureSize(); }});
}

const Capture& TForm1::capture() const {
    return *captureCommand;
}

void TForm1::MenuCapt1Click() {
    captureCommand->MenuCapt1Click();
}

void TForm1::CountCaptures() {
    captureCommand->CountCaptures();
}
