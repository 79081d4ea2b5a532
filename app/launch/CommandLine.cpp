/*
 * Turns the command line into a StartRequest and answers those that need no player. main passes
 * every kind but Run to answerWithoutRunning and exits with its result.
 */
#include "app/launch/CommandLine.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr char kUsage[] =
    "Usage: pelmor [FILE | URL]\n"
    "Plays a RealMedia or MP3 file, a playlist or an http stream. When Pelmor already runs,\n"
    "the file plays in its window; without a file the window comes to the front.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "  --             take the next argument as the file, even when it starts with \"--\"\n";

} // namespace

StartRequest parseCommandLine(int argc, const char* const* argv) {
    if (argc < 2)
        return {};
    const std::string_view first = argv[1];
    // Must come before the prefix test below, which would report "--" as unknown. "-- --a.mp3"
    // gives Run with "--a.mp3"; a lone "--" gives Run without a file.
    if (first == "--")
        return {StartRequest::Kind::Run, argc > 2 ? argv[2] : ""};
    if (first == "--help" || first == "-h")
        return {StartRequest::Kind::Usage, {}};
    if (first == "--version" || first == "-V")
        return {StartRequest::Kind::Version, {}};
    // One dash is not enough: "-x.mp3" falls through and is taken as a file.
    if (first.starts_with("--"))
        return {StartRequest::Kind::UnknownOption, std::string(first)};
    return {StartRequest::Kind::Run, std::string(first)};
}

int answerWithoutRunning(const StartRequest& request) {
    switch (request.kind) {
    case StartRequest::Kind::Usage:
        std::fputs(kUsage, stdout);
        return 0;
    case StartRequest::Kind::Version:
        std::printf("Pelmor %s\n", PELMOR_VERSION);
        return 0;
    case StartRequest::Kind::UnknownOption:
        std::fprintf(stderr, "pelmor: unknown option %s (see pelmor --help)\n",
                     request.argument.c_str());
        // Differs from the 1 main returns when the hand-over or the start fails.
        return 2;
    case StartRequest::Kind::Run:
        break;
    }
    return 0;
}
