#include "app/launch/RuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace {

bool isPrivatePath(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && isPrivateFolder(status, ::getuid());
}

} // namespace

bool isPrivateFolder(const struct stat& status, uid_t uid) {
    return S_ISDIR(status.st_mode) && status.st_uid == uid && (status.st_mode & 077) == 0;
}

std::string userRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && isPrivatePath(runtime))
        return runtime;
    // Anyone may create names in /tmp: a folder someone else made (or a link) is refused,
    // never taken over.
    const std::string fallback = "/tmp/pelmor-" + std::to_string(::getuid());
    if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivatePath(fallback) ? fallback : std::string();
}
