#include "app/launch/ListeningSocket.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Short: the socket's path inside it is no longer than a socket's path beside it.
constexpr char kPrivateFolderTemplate[] = "/.pelmor.XXXXXX";
constexpr char kNameInFolder[] = "/s";
constexpr int kBacklog = 50;

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Binds fd at inFolder, closes it to all but this user, listens and renames it to path,
// replacing what is there; 0 or errno. Nothing is left at inFolder.
int listenAndMove(int fd, const std::string& inFolder, const std::string& path) {
    sockaddr_un address{};
    if (inFolder.size() >= sizeof address.sun_path)
        return ENAMETOOLONG;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, inFolder.data(), inFolder.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return errno;
    // Only the lock holder gets here, so a socket file in the way is left from a crashed run.
    if (::chmod(inFolder.c_str(), S_IRWXU) != 0 || ::listen(fd, kBacklog) != 0 ||
        (::unlink(path.c_str()) != 0 && errno != ENOENT) ||
        ::rename(inFolder.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(inFolder.c_str());
        return error;
    }
    return 0;
}

} // namespace

ListeningSocket::~ListeningSocket() {
    if (fd_ < 0)
        return;
    ::close(fd_);
    ::unlink(path_.c_str());
}

int ListeningSocket::listen(const std::string& path) {
    std::string folder = folderOf(path) + kPrivateFolderTemplate;
    if (!::mkdtemp(folder.data())) // made 0700: nobody else reaches the socket inside
        return errno;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int error = fd < 0 ? errno : listenAndMove(fd, folder + kNameInFolder, path);
    ::rmdir(folder.c_str());
    if (error) {
        if (fd >= 0)
            ::close(fd);
        return error;
    }
    fd_ = fd;
    path_ = path;
    return 0;
}

int ListeningSocket::accept() {
    for (;;) {
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0 || (errno != EINTR && errno != ECONNABORTED))
            return fd;
    }
}
