// The main window's display sizes, layout, full screen, always on top, the folder-list
// switch and the picture's right-click menu.
#include "app/LabelText.h"
#include "app/Unit1.h"
#include "playback/FolderListBox.h"
#include "playback/PlayerControl.h"
#include "playback/PositionSlider.h"
#include "playback/StatusBar.h"
#include "view/FramePlacement.h"
#include "view/ScreenFit.h"
#include "view/ZoomRules.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

namespace {

// Changes a copy of the panel's palette, so the colours of its other roles stay as they were.
void setPanelColour(QWidget* panel, const QColor& colour) {
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
}

} // namespace

// Has to run before the first SizeHen, since roomForPicture reads the frame margins through
// placement.
void TForm1::buildPlacement() {
    placement = new FramePlacement(*this);
    // Once the frame's size is known, the window fits the screen with it.
    connect(
        placement, &FramePlacement::framed, this,
        [this] {
            // Runs from the event loop because the connection is queued, inside guarded like a
            // handler. The refit comes first, as the place depends on the final size.
            guarded([this] {
                refitToScreen();
                placement->keepOnScreen();
            });
        },
        Qt::QueuedConnection);
}

// Every step after the fit works with the shown size; only askedPicture keeps the one asked for.
// Panel5, the toolbar, the slider and the status bar get a new width and keep their heights.
void TForm1::SizeHen(int width, int height) {
    askedPicture = QSize(width, height);
    const QSize shown = fitPicture(askedPicture, roomForPicture());
    const ViewLayout layout =
        sizeHenLayout(shown.width(), shown.height(), ZoomMode, settings.ListWid);
    if (RealAudio1)
        RealAudio1->setGeometry(QRect(QPoint(0, 0), layout.imageWindow));
    Panel3->setGeometry(layout.panel3);
    Panel2->setGeometry(layout.panel2);
    Panel1->setGeometry(layout.panel1);
    Panel4->setGeometry(layout.panel4);
    Panel5->resize(layout.panel5Width, Panel5->height());
    ToolBar1->resize(layout.panel5Width, ToolBar1->height());
    if (RealAudio2)
        RealAudio2->resize(layout.panel5Width, RealAudio2->height());
    if (RealAudio3)
        RealAudio3->resize(layout.panel5Width, RealAudio3->height());
    ListBox1->setGeometry(layout.listBox1);
    // Last, since the window's size is taken from the panels and the list placed above.
    fitToContents();
}

QSize TForm1::roomForPicture() const {
    const QMargins frame = placement->frameMargins();
    const bool listShown = ListBox1->isVisibleTo(client);
    // The menu bar can wrap to more rows in a narrow window, so its height is measured and not
    // fixed.
    const int menuBar = std::max(0, height() - client->height());
    const QSize around(frame.left() + frame.right() + (listShown ? 2 + ListBox1->width() : 0),
                       frame.top() + frame.bottom() + menuBar + ControlPanelHeight);
    const QScreen* shownOn = screen();
    // Without a screen there is nothing to fit to, so the room is the largest extent the layout
    // accepts.
    if (!shownOn)
        return {MaxViewExtent, MaxViewExtent};
    return pictureRoom(shownOn->availableGeometry().size(), around);
}

// Lets a shrunken picture grow back: one asked for at 1280x960 and shown at 960x720 is tried at
// 1280x960 again once the list is closed.
void TForm1::refitToScreen() {
    SizeHen(askedPicture.width(), askedPicture.height());
}

void TForm1::ApplyZoom() {
    if (ZoomMode != DisplayMode::FullScreen) {
        Timer1.stop();
        PopupLatch = false;
        if (RealAudio1)
            RealAudio1->leaveFullScreen();
        setPanelColour(Panel5, Qt::black);
        showScreenCursor();
    }
    // Done in full screen too, where disabledZoomRow gives no row, so no size item is held
    // disabled for being in force.
    enableSizeItems(disabledZoomRow(ZoomMode));
}

// Reads NaturalWidth and NaturalHeight, so both must hold the new clip's size before the call.
void TForm1::layOutForNaturalSize() {
    const QSize size =
        displaySize(sizingMode(ZoomMode, SavedZoomMode), NaturalWidth, NaturalHeight, settings);
    SizeHen(size.width(), size.height());
}

void TForm1::sizeCommand(DisplayMode mode) {
    // Choosing the mode in force again neither lays out the window nor touches the menu latch.
    if (ZoomMode == mode)
        return;
    ZoomMode = mode;
    ApplyZoom();
    const QSize size = displaySize(mode, NaturalWidth, NaturalHeight, settings);
    SizeHen(size.width(), size.height());
    // A mode without a caption leaves the label's text as it is.
    if (const auto caption = zoomCaption(mode))
        showLabelText(*Label1, *caption);
}

void TForm1::MenuOrigClick() {
    sizeCommand(DisplayMode::Original);
}
void TForm1::MenuWid1Click() {
    sizeCommand(DisplayMode::Times1_5);
}
void TForm1::MenuWid2Click() {
    sizeCommand(DisplayMode::Times2);
}
void TForm1::MenuWid3Click() {
    sizeCommand(DisplayMode::Times3);
}
// The item numbers follow the values of DisplayMode, not the order of size: 4 halves the picture
// and 5 shows it at 2.5 times.
void TForm1::MenuWid4Click() {
    sizeCommand(DisplayMode::Half);
}
void TForm1::MenuWid5Click() {
    sizeCommand(DisplayMode::Times2_5);
}
void TForm1::MenuKotei1Click() {
    sizeCommand(DisplayMode::Fixed1);
}
void TForm1::MenuKotei2Click() {
    sizeCommand(DisplayMode::Fixed2);
}

void TForm1::MenuFullClick() {
    // Without a source the command does nothing, so it neither enters full screen nor leaves it.
    if (player().source().isEmpty())
        return;
    if (ZoomMode != DisplayMode::FullScreen) {
        // Saved before ZoomMode is overwritten; layOutForNaturalSize and the way back both depend
        // on it.
        SavedZoomMode = ZoomMode;
        ZoomMode = DisplayMode::FullScreen;
        player().enterFullScreen();
        Timer1.start();
        ApplyZoom();
        setPanelColour(Panel5, Qt::red);
    } else {
        // ApplyZoom does the leaving: with the saved mode in force it stops the timer, ends the
        // player's full screen and turns Panel5 black.
        ZoomMode = SavedZoomMode;
        ApplyZoom();
    }
}

void TForm1::MenuTopWClick() {
    // The menu item's check mark is the state that is toggled; the tool button is set from the
    // same value, so the two agree.
    const bool onTop = !MenuTopW->isChecked();
    // The window that is there changes its state: a widget's new flags would make a new
    // native window, which flickers and moves.
    const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
    overrideWindowFlags(flags);
    // There is no native window before the first show; the flags stored in the widget are then
    // used when it is made.
    if (windowHandle())
        windowHandle()->setFlags(flags);
    MenuTopW->setChecked(onTop);
    ToolButton6->setChecked(onTop);
}

void TForm1::MenuListClick() {
    ListBox1->setVisible(ListBox1->isHidden());
    refitToScreen();
}

void TForm1::applyListWidth() {
    // The refit measures this width when it works out the room, so the new value has to be in
    // place first.
    ListBox1->resize(listBoxWidth(settings.ListWid), ListBox1->height());
    refitToScreen();
}

void TForm1::RealAudio1RButtonDown(int, int, int) {
    const RightClickDecision decision = rightClickOnPicture(PopupLatch);
    // Stored before the menu opens, because exec runs its own event loop and other handlers may
    // read or clear the latch during it.
    PopupLatch = decision.popupLatch;
    if (!decision.showMenu)
        return;
    PopupMenu1->exec(QCursor::pos());
    showScreenCursor();
}

void TForm1::RealAudio1LButtonDown(int, int, int) {
    player().setFocus();
    PopupLatch = false;
}
