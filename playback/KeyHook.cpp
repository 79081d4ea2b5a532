#include "playback/KeyHook.h"

#include "app/ModalBox.h"
#include "playback/KeyHookRepeat.h"

#include <QKeyEvent>

namespace {

bool isSwallowed(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown;
}

} // namespace

KeyHook::KeyHook(KeyHookCommands commands, QObject* parent)
    : QObject(parent), commands(std::move(commands)) {
    // A held key is then one press until it is really let go, however late the program reads
    // the server's events.
    useDetectableAutoRepeat();
}

void KeyHook::once(bool& latch, const std::function<void()>& action) {
    if (latch)
        return;
    latch = true;
    commands.guarded(action);
}

bool KeyHook::eventFilter(QObject* watched, QEvent* event) {
    // Every key passes its top-level window exactly once before any widget sees it.
    const auto type = event->type();
    if (!watched->isWindowType() || (type != QEvent::KeyPress && type != QEvent::KeyRelease))
        return false;
    // Keys typed into a box, the open dialog, the settings or the file chooser act there alone.
    const bool keysElsewhere = commands.dialogOpen() || boxHasTheKeys();
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress)
        return !keysElsewhere && keyDown(*key);
    // A release paired with a repeated press is not the real one. The real one ends what its
    // press started, also when a box came up meanwhile and took it.
    if (!key->isAutoRepeat())
        keyUp(*key);
    return !keysElsewhere && isSwallowed(key->key());
}

bool KeyHook::keyDown(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Escape:
        if (commands.fullScreen())
            once(escLatch, commands.leaveFullScreen);
        return false;
    case Qt::Key_Left:
        once(windKeyLatch, commands.rewindPress);
        return false;
    case Qt::Key_Right:
        once(windKeyLatch, commands.forwardPress);
        return false;
    case Qt::Key_Up:
        once(prevKeyLatch, commands.previous);
        return true;
    case Qt::Key_Down:
        once(nextKeyLatch, commands.next);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        once(volumeKeyLatch,
             [this, up = key.key() == Qt::Key_PageUp] { commands.startVolumeKey(up); });
        return true;
    case Qt::Key_Delete:
        once(muteKeyLatch, commands.muteToggle);
        return false;
    default:
        return false;
    }
}

void KeyHook::keyUp(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Escape:
        escLatch = false;
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        commands.stopVolumeKey();
        volumeKeyLatch = false;
        break;
    case Qt::Key_Left:
        windKeyLatch = false;
        commands.guarded(commands.rewindRelease);
        break;
    case Qt::Key_Right:
        windKeyLatch = false;
        commands.guarded(commands.forwardRelease);
        break;
    case Qt::Key_Down:
        nextKeyLatch = false;
        break;
    case Qt::Key_Up:
        prevKeyLatch = false;
        break;
    case Qt::Key_Delete:
        muteKeyLatch = false;
        break;
    default:
        break;
    }
}
