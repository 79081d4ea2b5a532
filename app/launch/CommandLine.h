#pragma once

#include <string>

// What a start of pelmor is asked to do, read from its command line before anything else
// happens. Plain C++: the small hand-over program reads it too.
struct StartRequest {
    enum class Kind { Run, Usage, Version, UnknownOption };
    Kind kind = Kind::Run;
    // Run: the file or URL to open (empty: none). UnknownOption: the option as given.
    std::string argument;
};

// Only the first argument counts, as it always has. "--help" and "--version" (or their short
// forms "-h" and "-V") ask for a text; any other argument starting with "--" is an option we do not
// know, except "--" itself, after which the next argument is the file even when it starts with
// "--".
StartRequest parseCommandLine(int argc, const char* const* argv);

// Prints what a request other than Run asks for (usage or version on standard output, an
// unknown option on standard error) and returns the process's exit code.
int answerWithoutRunning(const StartRequest& request);
