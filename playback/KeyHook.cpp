#include "playback/KeyHook.h"

#include "app/ModalBox.h"
#include "app/Unit1.h"
#include "playback/KeyHookRepeat.h"

#include <QKeyEvent>

namespace {

bool isSwallowed(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown;
}

} // namespace

KeyHook::KeyHook(TForm1& form) : QObject(&form), form(form) {
    // A held key is then one press until it is really let go, however late the program reads
    // the server's events.
    useDetectableAutoRepeat();
}

template <typename Action> void KeyHook::once(bool& latch, Action action) {
    if (latch)
        return;
    latch = true;
    form.guarded(action);
}

bool KeyHook::eventFilter(QObject* watched, QEvent* event) {
    // Every key passes its top-level window exactly once before any widget sees it.
    const auto type = event->type();
    if (!watched->isWindowType() || (type != QEvent::KeyPress && type != QEvent::KeyRelease))
        return false;
    // Keys typed into a box, the open dialog, the settings or the file chooser act there alone.
    const bool keysElsewhere = form.DialogOpen || boxHasTheKeys();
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
        if (form.ZoomMode == DisplayMode::FullScreen)
            once(escLatch, [this] { form.leaveFullScreenByEsc(); });
        return false;
    case Qt::Key_Left:
        once(windKeyLatch, [this] { form.ToolButton14MouseDown(Qt::LeftButton); });
        return false;
    case Qt::Key_Right:
        once(windKeyLatch, [this] { form.ToolButton15MouseDown(Qt::LeftButton); });
        return false;
    case Qt::Key_Up:
        once(prevKeyLatch, [this] { form.MenuTmae1Click(); });
        return true;
    case Qt::Key_Down:
        once(nextKeyLatch, [this] { form.MenuTugi1Click(); });
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        once(volumeKeyLatch, [this, up = key.key() == Qt::Key_PageUp] { form.startVolumeKey(up); });
        return true;
    case Qt::Key_Delete:
        once(muteKeyLatch, [this] { form.LabelV1Click(); });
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
        form.stopVolumeKey();
        volumeKeyLatch = false;
        break;
    case Qt::Key_Left:
        windKeyLatch = false;
        form.guarded([this] { form.ToolButton14MouseUp(); });
        break;
    case Qt::Key_Right:
        windKeyLatch = false;
        form.guarded([this] { form.ToolButton15MouseUp(); });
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
