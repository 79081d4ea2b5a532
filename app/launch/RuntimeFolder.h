#pragma once

#include <string>
#include <sys/stat.h>

// True when a folder with this status may hold per-user files of uid: a real directory (not a
// link), owned by uid, closed to group and others.
bool isPrivateFolder(const struct stat& status, uid_t uid);

// The per-user runtime folder: $XDG_RUNTIME_DIR, or else a private folder under /tmp named for
// the uid, made if missing. Empty when neither is private to this user.
std::string userRuntimeFolder();
