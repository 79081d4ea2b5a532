#pragma once

#include <string>

// Where the pelmor command and the player program it starts lie from each other. Installed,
// the player is <prefix>/libexec/pelmor/pelmor-player beside <prefix>/bin/pelmor; in a build
// tree it is libexec/pelmor/pelmor-player below the command's folder. Folders end with '/'.
namespace layout {

inline constexpr char kCommandName[] = "pelmor";

// The player an installed command in commandFolder starts, whether it is there or not.
std::string installedPlayerOf(const std::string& commandFolder);
// The player the command in commandFolder starts: the installed one when it is there, else
// the build tree's.
std::string playerOf(const std::string& commandFolder);
// The folder of the pelmor command that starts the player at playerPath, links resolved;
// empty when no command starts it (a player copied elsewhere).
std::string commandFolderOf(const std::string& playerPath);

} // namespace layout
