#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;

// What the hook's keys do in the window, and what it asks of it.
struct KeyHookCommands {
    // Runs a command inside the window's error guard.
    std::function<bool(const std::function<void()>&)> guarded;
    // The settings dialog or the file chooser is open: the keys are theirs.
    std::function<bool()> dialogOpen;
    std::function<bool()> fullScreen;
    std::function<void()> leaveFullScreen; // Esc in full screen
    // Left and Right held: as the left mouse button on the wind buttons.
    std::function<void()> rewindPress;
    std::function<void()> rewindRelease;
    std::function<void()> forwardPress;
    std::function<void()> forwardRelease;
    std::function<void()> previous; // Up
    std::function<void()> next;     // Down
    // Page Up or Page Down held: the volume steps from the press until the release.
    std::function<void(bool up)> startVolumeKey;
    std::function<void()> stopVolumeKey;
    std::function<void()> muteToggle; // Delete
};

// The application-wide key hook: arrows, Page Up/Down, Delete and Esc act here, once per
// press, before any window or shortcut sees them. Up, Down and the Page keys are swallowed;
// the others go on to the focused window. While a message box or the open dialog is in
// front its keys are its own; a release still ends what its press started.
class KeyHook : public QObject {
    Q_OBJECT
public:
    KeyHook(KeyHookCommands commands, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Returns true when the key must not reach anything else.
    bool keyDown(const QKeyEvent& key);
    void keyUp(const QKeyEvent& key);
    // Runs action once per press: the latch is set until the key's release.
    void once(bool& latch, const std::function<void()>& action);

    KeyHookCommands commands;
    bool escLatch = false;
    bool windKeyLatch = false;
    bool volumeKeyLatch = false;
    bool muteKeyLatch = false;
    bool nextKeyLatch = false;
    bool prevKeyLatch = false;
};
