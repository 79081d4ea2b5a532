// Preloaded into pelmor by a test (LD_PRELOAD): the rename that would put a saved
// ".Pelmor.ini.<random>.tmp" in place stops the process instead, so that the test can kill
// it in the middle of a save, its temporary file written and the old file still there.
#include <csignal>
#include <cstring>
#include <dlfcn.h>

extern "C" int rename(const char* from, const char* to) {
    const char* slash = std::strrchr(from, '/');
    const char* name = slash ? slash + 1 : from;
    if (std::strncmp(name, ".Pelmor.ini.", std::strlen(".Pelmor.ini.")) == 0)
        std::raise(SIGSTOP);
    using Rename = int (*)(const char*, const char*);
    static const auto next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    return next ? next(from, to) : -1;
}
