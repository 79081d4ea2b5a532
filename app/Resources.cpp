#include "app/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must not be used inside a namespace.
static void registerPelmorResources() {
    Q_INIT_RESOURCE(pelmor);
}

void ensureResources() {
    static const bool registered = [] {
        registerPelmorResources();
        return true;
    }();
    Q_UNUSED(registered);
}
