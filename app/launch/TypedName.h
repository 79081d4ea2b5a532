#pragma once

#include <string>

// A file name given on the command line means the file in the folder where it was typed,
// also when another process (the running instance) opens it.

// The argument as an absolute path: a relative name is joined to folder (an absolute path),
// without "." parts and doubled separators. URLs ("scheme://..."), absolute paths and the
// empty text stay as they are; ".." parts stay, since folders reached through links may
// have another parent.
std::string absoluteArgument(const std::string& argument, const std::string& folder);

// The folder the command was typed in: the shell's name for it ($PWD) when that names the
// current folder, else the current folder's own path. Empty when it cannot be known.
std::string typingFolder();
