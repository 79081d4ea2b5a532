#pragma once

#include <string>

// One running instance per logon, decided before any window exists. The "mutex" is a lock
// file held with flock in the per-user runtime folder; the running instance listens on a
// local socket beside it that only the same user can reach. A second start hands its first
// argument over and waits until the running instance has handled it. Plain C++ and POSIX, so
// the small hand-over program needs nothing else.
namespace instance {

enum class Role {
    Primary,    // this process holds the lock (or there is no lock to hold) and runs
    HandedOver, // the text reached the running instance, which has finished handling it
    Dropped,    // nothing was handed over, and why is said on standard error
};

struct Claim {
    Role role = Role::Primary;
    std::string folder; // the runtime folder, empty when there is no usable one
    int lockFd = -1;    // the lock file, open and held; -1 when this process holds no lock
};

// Takes the lock, or hands firstArgument (with the launcher's startup id, so that the running
// window can end its startup notification) to the instance that holds it, retrying while that
// one starts up or goes down; a lock its holder leaves meanwhile is taken. A lock passed on by
// the program that started this one (see passOn) is taken over first. Call once.
Claim claim(const std::string& firstArgument, const std::string& startupId = {});

// Lets the program about to be exec'd take over a held lock: the descriptor stays open
// across exec and its number goes into the environment. False when there is nothing to pass.
bool passOn(const Claim& held);

// The socket the running instance listens on, in folder.
std::string socketPath(const std::string& folder);

// Whether the other end of a connected local socket runs as this user.
bool peerIsSameUser(int fd);

} // namespace instance
