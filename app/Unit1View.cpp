// The main window's side of view sizing: it makes the object over its components and hands
// the handlers of the view's items, buttons, timer and picture on.
#include "app/Unit1.h"

#include "playback/FolderListBox.h"
#include "playback/PlayerControl.h"
#include "view/ViewSizing.h"

// Creates the view sizing object and forwards the zoom items, list and top buttons, picture clicks
// and timer ticks to it. The size items differ only in the DisplayMode they pass to sizeCommand.
// The forwards use the pointer unchecked, so makeViewSizing must run before any of them.
void TForm1::makeViewSizing() {
    // Both structs are filled by position: the order must match their declarations, and a swap of
    // two members of the same type would still compile.
    sizing = std::make_unique<ViewSizing>(
        settings,
        ViewSizingComponents{this, client, Panel1, Panel2, Panel3, Panel4, ToolBar1, Panel5, Label1,
                             ListBox1, PopupMenu1, MenuTopW, ToolButton6, &Timer1},
        ViewSizingHost{[this](const std::function<void()>& handler) { return guarded(handler); },
                       [this]() -> PlayerControl& { return player(); },
                       [this](std::optional<ZoomRow> inForce) { enableSizeItems(inForce); }});
}

// The window keeps ownership; the reference is good only while the window holds this object.
const ViewSizing& TForm1::viewSizing() const {
    return *sizing;
}

void TForm1::ApplyZoom() {
    sizing->ApplyZoom();
}

void TForm1::MenuOrigClick() {
    sizing->sizeCommand(DisplayMode::Original);
}

// The item numbers do not follow the factors: Wid1 is 1.5, Wid2 is 2, Wid3 is 3, Wid4 is half and
// Wid5 is 2.5.
void TForm1::MenuWid1Click() {
    sizing->sizeCommand(DisplayMode::Times1_5);
}

void TForm1::MenuWid2Click() {
    sizing->sizeCommand(DisplayMode::Times2);
}

void TForm1::MenuWid3Click() {
    sizing->sizeCommand(DisplayMode::Times3);
}

void TForm1::MenuWid4Click() {
    sizing->sizeCommand(DisplayMode::Half);
}

void TForm1::MenuWid5Click() {
    sizing->sizeCommand(DisplayMode::Times2_5);
}

void TForm1::MenuKotei1Click() {
    sizing->sizeCommand(DisplayMode::Fixed1);
}

void TForm1::MenuKotei2Click() {
    sizing->sizeCommand(DisplayMode::Fixed2);
}

void TForm1::MenuFullClick() {
    sizing->MenuFullClick();
}

void TForm1::MenuTopWClick() {
    sizing->MenuTopWClick();
}

void TForm1::MenuListClick() {
    sizing->MenuListClick();
}

void TForm1::applyListWidth() {
    sizing->applyListWidth();
}

void TForm1::RealAudio1RButtonDown(int flags, int x, int y) {
    sizing->RealAudio1RButtonDown(flags, x, y);
}

void TForm1::RealAudio1LButtonDown(int flags, int x, int y) {
    sizing->RealAudio1LButtonDown(flags, x, y);
}

void TForm1::Timer1Timer() {
    sizing->Timer1Timer();
}

void TForm1::leaveFullScreenByEsc() {
    sizing->leaveFullScreenByEsc();
}
