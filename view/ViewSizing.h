#pragma once

#include "view/ZoomRules.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <functional>
#include <optional>

class FramePlacement;
class PlayerControl;
class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class QWidget;
struct Settings;

// The main window's components view sizing lays out and switches, by their layout names.
struct ViewSizingComponents {
    QWidget* window = nullptr; // the main window: its frame, screen, flags and layout
    QWidget* client = nullptr; // its client area below the menu bar
    QWidget* Panel1 = nullptr; // the left column: video area above, control panel below
    QWidget* Panel2 = nullptr; // the video area
    QWidget* Panel3 = nullptr; // the holder of the picture inside it
    QWidget* Panel4 = nullptr; // the control panel
    QWidget* ToolBar1 = nullptr;
    QWidget* Panel5 = nullptr; // the information strip, red while full screen was entered
    QLabel* Label1 = nullptr;  // the zoom caption
    QWidget* ListBox1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* MenuTopW = nullptr;
    QToolButton* ToolButton6 = nullptr; // always on top, following MenuTopW
    QTimer* Timer1 = nullptr;           // hides the resting pointer in full screen
};

// What view sizing asks of the main window.
struct ViewSizingHost {
    // Runs a handler inside the standard error box guard.
    std::function<bool(const std::function<void()>&)> guarded;
    // RealAudio1, for the commands that need it; throws when there is none.
    std::function<PlayerControl&()> player;
    // The size items of the row in force disabled, the others enabled where their settings
    // offer them.
    std::function<void(std::optional<ZoomRow> inForce)> enableSizeItems;
};

// How large the picture is shown and the window laid out around it: the display mode
// (ZoomMode, and SavedZoomMode while full screen), the clip's natural size, the layout of
// SizeHen kept on the window's screen, the frame's place, always on top, the folder list's
// switch and the picture's right-click menu (PopupLatch).
class ViewSizing : public QObject {
    Q_OBJECT
public:
    ViewSizing(const Settings& settings, const ViewSizingComponents& components,
               ViewSizingHost host);
    ~ViewSizing() override;

    // The player's widgets, laid out from when they are made: the image window RealAudio1,
    // and the position slider and status bar, as wide as the control panel.
    void pictureMade(PlayerControl* RealAudio1);
    void consoleMade(QWidget* RealAudio2, QWidget* RealAudio3);

    // Start-up: the frame's place of the last exit; the display mode of the last exit, with
    // its caption and items; a fixed size restored so applies at once.
    void moveFrameTo(QPoint frame);
    void restoreZoomMode(DisplayMode mode);
    void applyRestoredFixedSize();

    // Lays the window out for a picture of that size, shown smaller where the screen has no
    // room for it.
    void SizeHen(int width, int height);
    // Menus, full screen, Timer1 and Panel5 in line with ZoomMode; sizes stay as they are.
    void ApplyZoom();
    // The window takes the size of its visible contents, and stays on its screen.
    void fitToContents();

    // The size commands: nothing when the mode is in force already.
    void sizeCommand(DisplayMode mode);
    void MenuFullClick();
    void MenuTopWClick();
    void MenuListClick();
    // The folder list takes ListWid, and a shown list widens or narrows the window at once.
    void applyListWidth();
    void RealAudio1RButtonDown(int flags, int x, int y);
    void RealAudio1LButtonDown(int flags, int x, int y);
    void Timer1Timer();
    void leaveFullScreenByEsc();

    // What playback tells: a clip opened with its natural size (laid out for the mode, or
    // the saved one in full screen); playing began (full screen again in mode 8); the
    // pointer shows again; the right-click menu is re-armed.
    void layOutForNaturalSize(int naturalWidth, int naturalHeight);
    void playbackStarted();
    void stopHidingPointer();
    void rearmPopupMenu();

    DisplayMode zoomMode() const { return ZoomMode; }
    DisplayMode savedZoomMode() const { return SavedZoomMode; }
    bool popupLatched() const { return PopupLatch; }
    // The picture size SizeHen was last asked for, before the screen had its say.
    QSize askedPictureSize() const { return askedPicture; }
    // Where the outer frame is, or is going.
    QPoint framePosition() const;

private:
    // The picture SizeHen was last asked for, laid out again for the room the screen leaves.
    void refitToScreen();
    QSize roomForPicture() const;
    void showScreenCursor();

    const Settings& settings;
    ViewSizingComponents components;
    ViewSizingHost host;
    QPointer<PlayerControl> RealAudio1;
    QPointer<QWidget> RealAudio2;
    QPointer<QWidget> RealAudio3;
    // The outer frame's place: Left/Top of the settings at start, kept on the screen after.
    FramePlacement* placement = nullptr;

    DisplayMode ZoomMode = DisplayMode::Original;
    DisplayMode SavedZoomMode = DisplayMode::Original;
    int NaturalWidth = 0;
    int NaturalHeight = 0;
    bool PopupLatch = false;
    QSize askedPicture{MinVideoWidth, MinVideoHeight};
    // Two pointer places a second apart: the same twice means the pointer rests.
    QPoint cursorSampleA;
    QPoint cursorSampleB;
    bool cursorSampleToA = true;
};
