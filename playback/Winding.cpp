// The main window's rewind and fast forward: the clip is paused and its position stepped
// from a timer while a wind button or arrow key is held.
#include "app/Trace.h"
#include "app/Unit1.h"
#include "playback/FastSeek.h"
#include "playback/PlayerControl.h"

#include <QGuiApplication>
#include <QLabel>
#include <QToolButton>

namespace {

// Ctrl as it is held at this step, asked of the window system: its release may have gone to
// a dialog or another program, where no key event of ours saw it.
bool ctrlHeld() {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

} // namespace

void TForm1::ToolButton14MouseDown(Qt::MouseButton button) {
    if (player().cannotSeek())
        return;
    player().pause();
    Timer2.start();
    RewindActive = true;
    FastWind = button == Qt::RightButton;
    ToolButton14->setDown(true);
    trace(QStringLiteral("wind rewind"));
}

void TForm1::Timer2Timer() {
    Timer2.stop();
    const int step = windStep(ctrlHeld(), FastWind);
    player().setPosition(rewindTarget(player().getPosition(), step));
    Timer2.start();
}

void TForm1::ToolButton14MouseUp() {
    if (!RewindActive)
        return;
    Timer2.stop();
    trace(QStringLiteral("wind end"));
    player().play();
    RewindActive = false;
    FastWind = false;
    ToolButton14->setDown(false);
}

void TForm1::ToolButton15MouseDown(Qt::MouseButton button) {
    if (player().cannotSeek())
        return;
    ForwardLimit = player().getLength();
    // Winding onto the end must not close the clip: it waits there for the release.
    player().setHoldAtEnd(true);
    player().pause();
    Timer3.start();
    ForwardActive = true;
    FastWind = button == Qt::RightButton;
    ToolButton15->setDown(true);
    trace(QStringLiteral("wind forward"));
}

void TForm1::Timer3Timer() {
    Timer3.stop();
    const int step = windStep(ctrlHeld(), FastWind);
    const int target = forwardTarget(player().getPosition(), ForwardLimit, step);
    trace(QStringLiteral("forward %1").arg(target));
    player().setPosition(target);
    Timer3.start();
}

void TForm1::ToolButton15MouseUp() {
    if (!ForwardActive)
        return;
    Timer3.stop();
    // Played on from the end, the clip ends once, the normal way.
    player().setHoldAtEnd(false);
    trace(QStringLiteral("wind end"));
    player().play();
    ForwardActive = false;
    FastWind = false;
    ToolButton15->setDown(false);
}

void TForm1::endWindingOnClose() {
    // The release then finds nothing to resume: an ended clip is never loaded again by it.
    if (RewindActive) {
        Timer2.stop();
        RewindActive = false;
        ToolButton14->setDown(false);
    }
    if (ForwardActive) {
        Timer3.stop();
        player().setHoldAtEnd(false);
        ForwardActive = false;
        ToolButton15->setDown(false);
    }
    FastWind = false;
}

void TForm1::leaveFullScreenByEsc() {
    ZoomMode = SavedZoomMode;
    player().leaveFullScreen();
    Timer1.stop();
    showScreenCursor();
    ApplyZoom();
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(palette);
}
