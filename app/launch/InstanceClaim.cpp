#include "app/launch/InstanceClaim.h"

#include "app/launch/HandoverBlock.h"
#include "app/launch/RuntimeFolder.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace instance {

namespace {

constexpr char kLockName[] = "/PelmornoMutexDayo.lock";
constexpr char kServerName[] = "/PelmornoMutexDayo";
// Names the descriptor of a lock passed on across exec.
constexpr char kPassedLockVariable[] = "PELMOR_LOCK_FD";
// Written back once the running instance has handled the text.
constexpr char kAcknowledgement = 1;

// A second start that finds the lock taken but nobody listening keeps trying this long: the
// running instance may still be starting up (or going down, leaving the lock to a new one).
constexpr auto kReachWindow = std::chrono::seconds(10);
constexpr auto kRetryPause = std::chrono::milliseconds(50);
// Connections that close before the acknowledgement, tolerated before giving up.
constexpr int kMaxLostConnections = 3;

void warn(const char* what, int error = 0) {
    if (error)
        std::fprintf(stderr, "pelmor: %s: %s\n", what, std::strerror(error));
    else
        std::fprintf(stderr, "pelmor: %s\n", what);
}

std::string lockPath(const std::string& folder) {
    return folder + kLockName;
}

bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return true;
}

enum class Delivery { Unreachable, Acknowledged, Lost };

// The wait for the acknowledgement has no time limit: the running instance may be asking
// the user first.
Delivery deliver(const std::string& path, const std::string& block) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Delivery::Unreachable;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !peerIsSameUser(fd)) {
        ::close(fd);
        return Delivery::Unreachable;
    }
    if (!sendAll(fd, block)) {
        ::close(fd);
        return Delivery::Lost;
    }
    char reply = 0;
    ssize_t n;
    do {
        n = ::recv(fd, &reply, 1, 0);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    return n == 1 && reply == kAcknowledgement ? Delivery::Acknowledged : Delivery::Lost;
}

// A lock passed on by the program that exec'd this one: only the lock file of this folder,
// open and already held through this very descriptor, is taken over. The variable goes
// either way, so nothing started from here inherits it.
int takePassedLock(const std::string& folder) {
    const char* value = std::getenv(kPassedLockVariable);
    if (!value)
        return -1;
    const std::string text = value;
    ::unsetenv(kPassedLockVariable);
    int fd = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fd);
    if (error != std::errc() || end != text.data() + text.size() || fd < 0)
        return -1;
    struct stat passed {};
    struct stat expected {};
    if (::fstat(fd, &passed) != 0 || ::lstat(lockPath(folder).c_str(), &expected) != 0 ||
        passed.st_dev != expected.st_dev || passed.st_ino != expected.st_ino ||
        ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return -1;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

} // namespace

std::string socketPath(const std::string& folder) {
    return folder + kServerName;
}

bool peerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           length == sizeof credentials && credentials.uid == ::getuid();
}

Claim claim(const std::string& firstArgument, const std::string& startupId) {
    Claim result;
    // Whatever else comes of it, a lock that is not held is not kept open.
    const auto ending = [&result](Role role) {
        result.role = role;
        if (role != Role::Primary && result.lockFd >= 0) {
            ::close(result.lockFd);
            result.lockFd = -1;
        }
        return result;
    };
    result.folder = userRuntimeFolder();
    if (result.folder.empty() ||
        socketPath(result.folder).size() >= sizeof(sockaddr_un::sun_path)) {
        warn("no usable private runtime folder; running without the instance lock");
        result.folder.clear();
        return result;
    }
    result.lockFd = takePassedLock(result.folder);
    if (result.lockFd >= 0)
        return result;
    result.lockFd =
        ::open(lockPath(result.folder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (result.lockFd < 0) {
        warn("cannot open the instance lock", errno);
        return result;
    }
    // A startup id that cannot be carried costs only the launcher's feedback, not the file.
    std::string block = handover::encodeBlock(firstArgument, startupId);
    if (block.empty())
        block = handover::encodeBlock(firstArgument);
    auto deadline = std::chrono::steady_clock::now() + kReachWindow;
    int lostConnections = 0;
    for (;;) {
        if (::flock(result.lockFd, LOCK_EX | LOCK_NB) == 0)
            return result;
        if (errno != EWOULDBLOCK) {
            warn("cannot take the instance lock", errno);
            ::close(result.lockFd);
            result.lockFd = -1;
            return result;
        }
        if (block.empty()) {
            warn("the argument is too long to hand over");
            return ending(Role::Dropped);
        }
        switch (deliver(socketPath(result.folder), block)) {
        case Delivery::Acknowledged:
            return ending(Role::HandedOver);
        case Delivery::Lost:
            if (++lostConnections >= kMaxLostConnections) {
                warn("the running Pelmor closed the hand-over before handling it; nothing was "
                     "opened");
                return ending(Role::Dropped);
            }
            deadline = std::chrono::steady_clock::now() + kReachWindow;
            break;
        case Delivery::Unreachable:
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            const std::string what = "the instance lock " + lockPath(result.folder) +
                                     " is held, but no Pelmor answers; nothing was opened";
            warn(what.c_str());
            return ending(Role::Dropped);
        }
        std::this_thread::sleep_for(kRetryPause);
    }
}

bool passOn(const Claim& held) {
    if (held.role != Role::Primary || held.lockFd < 0)
        return false;
    if (::fcntl(held.lockFd, F_SETFD, 0) != 0)
        return false;
    return ::setenv(kPassedLockVariable, std::to_string(held.lockFd).c_str(), 1) == 0;
}

} // namespace instance
