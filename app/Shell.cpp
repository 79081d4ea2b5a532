#include "app/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>

bool DesktopShell::open(const QUrl& url) {
    // The desktop's opener starts detached and reports success even for a file that is not
    // there; a missing document is a failure the caller must be able to see.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return false;
    return QDesktopServices::openUrl(url);
}
