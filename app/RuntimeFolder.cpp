#include "RuntimeFolder.h"

#include <QtGlobal>
#include <cerrno>
#include <unistd.h>

namespace {

bool isPrivatePath(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && isPrivateFolder(status, ::getuid());
}

} // namespace

bool isPrivateFolder(const struct stat& status, uid_t uid) {
    return S_ISDIR(status.st_mode) && status.st_uid == uid && (status.st_mode & 077) == 0;
}

QByteArray userRuntimeFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && isPrivatePath(runtime))
        return runtime;
    // Anyone may create names in /tmp: a folder someone else made (or a link) is refused,
    // never taken over.
    const QByteArray fallback = "/tmp/pelmor-" + QByteArray::number(::getuid());
    if (::mkdir(fallback.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivatePath(fallback) ? fallback : QByteArray();
}
