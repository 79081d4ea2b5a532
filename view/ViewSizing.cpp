/*
 * Turns a display mode and the clip's natural size into the geometry of the main window's panels,
 * and runs full screen, always on top and the picture's right-click menu. Picture sizes pass
 * through SizeHen, which remembers the size asked for, shrinks it to the room the screen leaves,
 * places the panels by sizeHenLayout and ends in fitToContents. ZoomMode is the shared state: a
 * method that changes it then calls ApplyZoom, which lays nothing out, so a new picture size needs
 * SizeHen after it. SavedZoomMode holds the mode to return to from full screen.
 */
#include "view/ViewSizing.h"

#include "app/LabelText.h"
#include "app/Settings.h"
#include "playback/PlayerControl.h"
#include "view/FramePlacement.h"
#include "view/ScreenFit.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {

void setPanelColour(QWidget* panel, const QColor& colour) {
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
}

} // namespace

ViewSizing::ViewSizing(const Settings& settings, const ViewSizingComponents& components,
                       ViewSizingHost host)
    : settings(settings), components(components), host(std::move(host)),
      placement(new FramePlacement(*components.window)) {
    // Once the frame's size is known, the window fits the screen with it.
    connect(
        placement, &FramePlacement::framed, this,
        [this] {
            // Plain host would mean the constructor's parameter, already moved from, hence
            // this->host. keepOnScreen is called here as well because SizeHen calls it only when
            // the window's size changed, and the frame alone can put the window over an edge.
            this->host.guarded([this] {
                refitToScreen();
                placement->keepOnScreen();
            });
        },
        Qt::QueuedConnection);
}

ViewSizing::~ViewSizing() = default;

void ViewSizing::pictureMade(PlayerControl* picture) {
    RealAudio1 = picture;
}

void ViewSizing::consoleMade(QWidget* slider, QWidget* statusBar) {
    RealAudio2 = slider;
    RealAudio3 = statusBar;
}

void ViewSizing::moveFrameTo(QPoint frame) {
    placement->moveFrameTo(frame);
}

QPoint ViewSizing::framePosition() const {
    return placement->framePosition();
}

// A restored FullScreen only updates the size items here; the picture goes full screen when
// playbackStarted runs.
void ViewSizing::restoreZoomMode(DisplayMode mode) {
    ZoomMode = mode;
    if (const auto caption = zoomCaption(ZoomMode))
        showLabelText(*components.Label1, *caption);
    ApplyZoom();
}

// Only the fixed modes have a size before a clip is open; the others wait for
// layOutForNaturalSize.
void ViewSizing::applyRestoredFixedSize() {
    if (ZoomMode == DisplayMode::Fixed1)
        SizeHen(settings.Sta1W, settings.Sta1H);
    else if (ZoomMode == DisplayMode::Fixed2)
        SizeHen(settings.Sta2W, settings.Sta2H);
}

void ViewSizing::SizeHen(int width, int height) {
    // Kept before the fit, so that a later refit starts from the full size and not from one
    // already shrunk.
    askedPicture = QSize(width, height);
    const QSize shown = fitPicture(askedPicture, roomForPicture());
    const ViewLayout layout =
        sizeHenLayout(shown.width(), shown.height(), ZoomMode, settings.ListWid);
    // The QPointer is null until the player's widgets are made and again once they are destroyed;
    // the rest of the layout goes on without them.
    if (RealAudio1)
        RealAudio1->setGeometry(QRect(QPoint(0, 0), layout.imageWindow));
    components.Panel3->setGeometry(layout.panel3);
    components.Panel2->setGeometry(layout.panel2);
    components.Panel1->setGeometry(layout.panel1);
    components.Panel4->setGeometry(layout.panel4);
    components.Panel5->resize(layout.panel5Width, components.Panel5->height());
    components.ToolBar1->resize(layout.panel5Width, components.ToolBar1->height());
    if (RealAudio2)
        RealAudio2->resize(layout.panel5Width, RealAudio2->height());
    if (RealAudio3)
        RealAudio3->resize(layout.panel5Width, RealAudio3->height());
    components.ListBox1->setGeometry(layout.listBox1);
    fitToContents();
}

// Adds up what surrounds the picture. With side margins of 4 and 4 and a shown list 200 wide,
// around is 4 + 4 + 2 + 200 = 210 wide.
QSize ViewSizing::roomForPicture() const {
    const QWidget& window = *components.window;
    const QMargins frame = placement->frameMargins();
    // Asked relative to the client, so the answer is right even while the window itself is not
    // shown yet.
    const bool listShown = components.ListBox1->isVisibleTo(components.client);
    // The height the client does not fill is the menu bar's: a window of 640 with a client of 610
    // gives 30. It is held at 0 should the client be the taller one.
    const int menuBar = std::max(0, window.height() - components.client->height());
    const QSize around(frame.left() + frame.right() +
                           (listShown ? 2 + components.ListBox1->width() : 0),
                       frame.top() + frame.bottom() + menuBar + ControlPanelHeight);
    const QScreen* shownOn = window.screen();
    if (!shownOn)
        return {MaxViewExtent, MaxViewExtent};
    return pictureRoom(shownOn->availableGeometry().size(), around);
}

void ViewSizing::refitToScreen() {
    SizeHen(askedPicture.width(), askedPicture.height());
}

// Measures Panel1 and ListBox1 as they stand, so SizeHen calls it last. The 2 is the gap
// sizeHenLayout leaves before the list: 640 and a list of 200 give 842.
void ViewSizing::fitToContents() {
    QWidget& window = *components.window;
    const bool listShown = components.ListBox1->isVisibleTo(components.client);
    const int width =
        components.Panel1->width() + (listShown ? 2 + components.ListBox1->width() : 0);
    const QSize before = window.size();
    components.client->setFixedSize(width, components.Panel1->height());
    // The window takes its new size at once, so its place can follow it onto the screen.
    window.layout()->activate();
    // A layout that leaves the size alone also leaves the window where it is.
    if (window.size() != before)
        placement->keepOnScreen();
}

// ZoomMode must be set first. Any mode but FullScreen ends full screen here, whether or not it was
// in force.
void ViewSizing::ApplyZoom() {
    if (ZoomMode != DisplayMode::FullScreen) {
        components.Timer1->stop();
        PopupLatch = false;
        if (RealAudio1)
            RealAudio1->leaveFullScreen();
        setPanelColour(components.Panel5, Qt::black);
        showScreenCursor();
    }
    host.enableSizeItems(disabledZoomRow(ZoomMode));
}

void ViewSizing::layOutForNaturalSize(int naturalWidth, int naturalHeight) {
    NaturalWidth = naturalWidth;
    NaturalHeight = naturalHeight;
    // In full screen the size comes from the saved mode, so the window behind is already right
    // when full screen ends.
    const QSize size =
        displaySize(sizingMode(ZoomMode, SavedZoomMode), NaturalWidth, NaturalHeight, settings);
    SizeHen(size.width(), size.height());
}

void ViewSizing::sizeCommand(DisplayMode mode) {
    if (ZoomMode == mode)
        return;
    // Set before SizeHen, which passes ZoomMode on to the layout. Choosing a size during full
    // screen also leaves it, through ApplyZoom.
    ZoomMode = mode;
    ApplyZoom();
    const QSize size = displaySize(mode, NaturalWidth, NaturalHeight, settings);
    SizeHen(size.width(), size.height());
    if (const auto caption = zoomCaption(mode))
        showLabelText(*components.Label1, *caption);
}

void ViewSizing::MenuFullClick() {
    // Throws when there is no player, before any mode has changed.
    PlayerControl& player = host.player();
    if (player.source().isEmpty())
        return;
    if (ZoomMode != DisplayMode::FullScreen) {
        SavedZoomMode = ZoomMode;
        ZoomMode = DisplayMode::FullScreen;
        player.enterFullScreen();
        components.Timer1->start();
        ApplyZoom();
        setPanelColour(components.Panel5, Qt::red);
    } else {
        // No layout is needed on the way back, as the sizes were kept for the saved mode
        // meanwhile.
        ZoomMode = SavedZoomMode;
        ApplyZoom();
    }
}

// Meant for full screen only: it takes SavedZoomMode without a test, so in another mode it would
// bring back the mode saved at the last entry.
void ViewSizing::leaveFullScreenByEsc() {
    ZoomMode = SavedZoomMode;
    host.player().leaveFullScreen();
    stopHidingPointer();
    ApplyZoom();
    QPalette palette = components.Label1->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    components.Label1->setPalette(palette);
}

void ViewSizing::playbackStarted() {
    // Each new clip of a list is shown full screen again.
    if (ZoomMode != DisplayMode::FullScreen)
        return;
    host.player().enterFullScreen();
    components.Timer1->start();
}

// Samples go to A and B in turn, so each tick compares the newest place with the one before. With
// the pointer at 5,5 on two ticks running, both hold 5,5 and it is hidden. The test for an
// override cursor keeps further ticks from stacking more of them.
void ViewSizing::Timer1Timer() {
    const QPoint at = QCursor::pos();
    if (cursorSampleToA)
        cursorSampleA = at;
    else
        cursorSampleB = at;
    cursorSampleToA = !cursorSampleToA;
    if (cursorSampleA == cursorSampleB && !QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::BlankCursor);
}

void ViewSizing::stopHidingPointer() {
    components.Timer1->stop();
    showScreenCursor();
}

void ViewSizing::showScreenCursor() {
    // Override cursors form a stack, so one restore may not be enough; this empties it, whoever
    // set them.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void ViewSizing::MenuTopWClick() {
    QWidget& window = *components.window;
    const bool onTop = !components.MenuTopW->isChecked();
    // The window that is there changes its state: a widget's new flags would make a new
    // native window, which flickers and moves.
    const Qt::WindowFlags flags = window.windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
    window.overrideWindowFlags(flags);
    if (window.windowHandle())
        window.windowHandle()->setFlags(flags);
    components.MenuTopW->setChecked(onTop);
    components.ToolButton6->setChecked(onTop);
}

void ViewSizing::MenuListClick() {
    // isHidden reads the list's own switch, not whether it is on screen, so the toggle also works
    // before the window is shown.
    components.ListBox1->setVisible(components.ListBox1->isHidden());
    refitToScreen();
}

void ViewSizing::applyListWidth() {
    // Resized before the refit because roomForPicture measures the list's present width, while
    // SizeHen sets it only after the room is known.
    components.ListBox1->resize(listBoxWidth(settings.ListWid), components.ListBox1->height());
    refitToScreen();
}

void ViewSizing::RealAudio1RButtonDown(int, int, int) {
    // The menu opens once until re-armed: a left click on the picture, previous, next or a
    // change of play state.
    if (PopupLatch)
        return;
    // Set before exec, which returns only when the menu has closed, so a re-arming made meanwhile
    // is not overwritten.
    PopupLatch = true;
    components.PopupMenu1->exec(QCursor::pos());
    showScreenCursor();
}

void ViewSizing::RealAudio1LButtonDown(int, int, int) {
    host.player().setFocus();
    PopupLatch = false;
}

void ViewSizing::rearmPopupMenu() {
    PopupLatch = false;
}
