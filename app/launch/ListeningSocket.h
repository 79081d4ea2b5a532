#pragma once

#include <string>

// A listening local stream socket that only this user can reach, with non-blocking,
// close-on-exec descriptors. It is made inside a private temporary folder beside its path
// and renamed into place, so it is never reachable under the path with looser access, and
// it replaces whatever socket file a crashed run left there.
class ListeningSocket {
public:
    ListeningSocket() = default;
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    ~ListeningSocket(); // closes the socket and removes its file

    // Listens at path; 0, or the errno of the step that failed. Call once.
    int listen(const std::string& path);
    int fd() const { return fd_; }
    // The next waiting connection, non-blocking and close-on-exec; -1 when none waits (or
    // it could not be taken: its sender retries).
    int accept();

private:
    int fd_ = -1;
    std::string path_;
};
