#pragma once

#include <QTimer>
#include <functional>

class PlayerControl;
class QToolButton;

// What winding needs of the window.
struct WindingHost {
    // RealAudio1; throws when there is none, as every player command does.
    std::function<PlayerControl&()> player;
    // Runs a step inside the window's error guard.
    std::function<bool(const std::function<void()>&)> guarded;
};

// Rewind and fast forward: while a wind button or arrow key is held the clip is paused and
// its position stepped from a timer, at 5 times speed, or 20 with Ctrl held at a step or the
// right mouse button pressed; the release resumes playback.
class Winding {
public:
    // ToolButton14 rewinds, ToolButton15 winds forward: they are shown down while winding.
    Winding(QToolButton* ToolButton14, QToolButton* ToolButton15, WindingHost host);

    // A press on a wind button, or its arrow key; nothing happens on a clip that cannot seek.
    void rewindPress(Qt::MouseButton button);
    void forwardPress(Qt::MouseButton button);
    // Its release: playback resumes, whatever its state was before. Without a press taken
    // it does nothing.
    void rewindRelease();
    void forwardRelease();
    // One step of 100 ms, as Timer2 and Timer3 run them.
    void rewindStep();
    void forwardStep();
    // A clip that closes while it is wound (it ended anyway, or was switched) ends the
    // winding; the release then finds nothing to resume.
    void endOnClose();

    // A press was taken in that direction and its release has not come yet.
    bool rewinding() const { return RewindActive; }
    bool forwarding() const { return ForwardActive; }

private:
    QToolButton* ToolButton14;
    QToolButton* ToolButton15;
    WindingHost host;
    QTimer Timer2; // rewind steps
    QTimer Timer3; // forward steps
    bool RewindActive = false;
    bool ForwardActive = false;
    bool FastWind = false; // pressed with the right mouse button
    int ForwardLimit = 0;  // the clip's length when winding forward began
};
