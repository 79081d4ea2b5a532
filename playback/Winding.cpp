#include "playback/Winding.h"

#include "app/Trace.h"
#include "playback/FastSeek.h"
#include "playback/PlayerControl.h"

#include <QGuiApplication>
#include <QToolButton>

namespace {

// Ctrl as it is held at this step, asked of the window system: its release may have gone to
// a dialog or another program, where no key event of ours saw it.
bool ctrlHeld() {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

} // namespace

Winding::Winding(QToolButton* ToolButton14, QToolButton* ToolButton15, WindingHost host)
    : ToolButton14(ToolButton14), ToolButton15(ToolButton15), host(std::move(host)) {
    Timer2.setInterval(100);
    Timer3.setInterval(100);
    QObject::connect(&Timer2, &QTimer::timeout, &Timer2,
                     [this] { this->host.guarded([this] { rewindStep(); }); });
    QObject::connect(&Timer3, &QTimer::timeout, &Timer3,
                     [this] { this->host.guarded([this] { forwardStep(); }); });
}

void Winding::rewindPress(Qt::MouseButton button) {
    PlayerControl& player = host.player();
    if (player.cannotSeek())
        return;
    player.pause();
    Timer2.start();
    RewindActive = true;
    FastWind = button == Qt::RightButton;
    ToolButton14->setDown(true);
    trace(QStringLiteral("wind rewind"));
}

void Winding::rewindStep() {
    Timer2.stop();
    PlayerControl& player = host.player();
    const int step = windStep(ctrlHeld(), FastWind);
    player.setPosition(rewindTarget(player.getPosition(), step));
    Timer2.start();
}

void Winding::rewindRelease() {
    if (!RewindActive)
        return;
    Timer2.stop();
    trace(QStringLiteral("wind end"));
    host.player().play();
    RewindActive = false;
    FastWind = false;
    ToolButton14->setDown(false);
}

void Winding::forwardPress(Qt::MouseButton button) {
    PlayerControl& player = host.player();
    if (player.cannotSeek())
        return;
    ForwardLimit = player.getLength();
    // Winding onto the end must not close the clip: it waits there for the release.
    player.setHoldAtEnd(true);
    player.pause();
    Timer3.start();
    ForwardActive = true;
    FastWind = button == Qt::RightButton;
    ToolButton15->setDown(true);
    trace(QStringLiteral("wind forward"));
}

void Winding::forwardStep() {
    Timer3.stop();
    PlayerControl& player = host.player();
    const int step = windStep(ctrlHeld(), FastWind);
    const int target = forwardTarget(player.getPosition(), ForwardLimit, step);
    trace(QStringLiteral("forward %1").arg(target));
    player.setPosition(target);
    Timer3.start();
}

void Winding::forwardRelease() {
    if (!ForwardActive)
        return;
    Timer3.stop();
    // Played on from the end, the clip ends once, the normal way.
    host.player().setHoldAtEnd(false);
    trace(QStringLiteral("wind end"));
    host.player().play();
    ForwardActive = false;
    FastWind = false;
    ToolButton15->setDown(false);
}

void Winding::endOnClose() {
    if (RewindActive) {
        Timer2.stop();
        RewindActive = false;
        ToolButton14->setDown(false);
    }
    if (ForwardActive) {
        Timer3.stop();
        host.player().setHoldAtEnd(false);
        ForwardActive = false;
        ToolButton15->setDown(false);
    }
    FastWind = false;
}
