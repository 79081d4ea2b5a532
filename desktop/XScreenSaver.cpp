/*
 * Works on Qt's own X connection, so the suspension lasts as long as the application's display
 * connection.
 */
#include "desktop/XScreenSaver.h"

#include <QGuiApplication>

// The X headers come last: their macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

bool suspendXScreenSaver(bool suspend) {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase))
        return false;
    XScreenSaverSuspend(display, suspend ? True : False);
    // Xlib buffers requests; without the flush this one could sit unsent while the program is
    // idle.
    XFlush(display);
    return true;
}
