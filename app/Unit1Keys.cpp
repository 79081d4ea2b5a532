// What the application-wide key hook's keys do in the main window.
#include "app/Unit1.h"

#include "playback/KeyHook.h"
#include "view/ViewSizing.h"
#include "volume/WaveVolume.h"

// Builds the set of callbacks through which the key hook acts on the window. The keys run the
// window's own handlers, so a key and the matching button or menu item take one path. Members are
// looked up when a callback runs, through the captured window, so the callbacks must not outlive
// it.
KeyHookCommands TForm1::keyHookCommands() {
    KeyHookCommands commands;
    commands.guarded = [this](const std::function<void()>& command) { return guarded(command); };
    commands.dialogOpen = [this] { return DialogOpen; };
    commands.fullScreen = [this] { return sizing->zoomMode() == DisplayMode::FullScreen; };
    commands.leaveFullScreen = [this] { leaveFullScreenByEsc(); };
    // A key has no mouse button; the left one stands in for it.
    commands.rewindPress = [this] { ToolButton14MouseDown(Qt::LeftButton); };
    commands.rewindRelease = [this] { ToolButton14MouseUp(); };
    commands.forwardPress = [this] { ToolButton15MouseDown(Qt::LeftButton); };
    commands.forwardRelease = [this] { ToolButton15MouseUp(); };
    commands.previous = [this] { MenuTmae1Click(); };
    commands.next = [this] { MenuTugi1Click(); };
    commands.startVolumeKey = [this](bool up) { volumeControl->startVolumeKey(up); };
    commands.stopVolumeKey = [this] { volumeControl->stopVolumeKey(); };
    commands.muteToggle = [this] { LabelV1Click(); };
    return commands;
}
