// The pelmor command. A second start only hands its file to the running window, so this
// small program does that with nothing but the C library; the first start execs the player
// program, passing it the instance lock it has taken.
#include "app/launch/CommandLine.h"
#include "app/launch/InstanceClaim.h"
#include "app/launch/ProgramLayout.h"
#include "app/launch/TypedName.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The folder of this executable, links resolved, with its trailing separator.
std::string ownFolder() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    const std::string own(path, std::size_t(n));
    return own.substr(0, own.rfind('/') + 1);
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

int main(int argc, char** argv) {
    const StartRequest request = parseCommandLine(argc, argv);
    if (request.kind != StartRequest::Kind::Run)
        return answerWithoutRunning(request);

    // The running window has another folder: it is given the file where it was typed.
    const std::string argument = absoluteArgument(request.argument, typingFolder());
    const instance::Claim claim = instance::claim(argument, environmentValue("DESKTOP_STARTUP_ID"));
    if (claim.role == instance::Role::HandedOver)
        return 0;
    if (claim.role == instance::Role::Dropped)
        return 1;

    const std::string folder = ownFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "pelmor: cannot find its own folder: %s\n", std::strerror(errno));
        return 1;
    }
    const std::string player = layout::playerOf(folder);
    // The program's folder stays this one: settings, help and captures are found from here.
    instance::passOn(claim);
    ::setenv("PELMOR_EXE_DIR", folder.c_str(), 1);
    // The player reads the same command line; a relative name means the same file there, as
    // the folder stays this one.
    argv[0] = const_cast<char*>(player.c_str());
    ::execv(player.c_str(), argv);
    std::fprintf(stderr, "pelmor: cannot start %s: %s\n", player.c_str(), std::strerror(errno));
    return 1;
}
