/*
 * Maps a command's folder to the player it starts and back again; the way back tries candidate
 * folders and confirms each through the forward mapping.
 */
#include "app/launch/ProgramLayout.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace layout {

namespace {

// The path with links resolved; empty when it does not exist.
std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

} // namespace

std::string installedPlayerOf(const std::string& commandFolder) {
    return commandFolder + PELMOR_INSTALLED_PLAYER;
}

std::string playerOf(const std::string& commandFolder) {
    const std::string installed = installedPlayerOf(commandFolder);
    return ::access(installed.c_str(), X_OK) == 0 ? installed : commandFolder + PELMOR_BUILT_PLAYER;
}

std::string commandFolderOf(const std::string& playerPath) {
    const std::string player = resolved(playerPath);
    if (player.empty())
        return {};
    // realpath gives an absolute path, so a slash is found and kept: "/opt/x/player" yields
    // "/opt/x/".
    const std::string playerFolder = player.substr(0, player.rfind('/') + 1);
    for (const char* fromPlayer :
         {PELMOR_COMMAND_FROM_INSTALLED_PLAYER, PELMOR_COMMAND_FROM_BUILT_PLAYER}) {
        const std::string folder = resolved(playerFolder + fromPlayer);
        if (folder.empty())
            continue;
        // realpath ends no folder but the root with a slash, and playerOf appends its suffix
        // directly.
        const std::string withSeparator = folder == "/" ? folder : folder + '/';
        // An executable command is not enough: one that prefers an installed player is no match
        // for a build tree's.
        if (::access((withSeparator + kCommandName).c_str(), X_OK) == 0 &&
            resolved(playerOf(withSeparator)) == player)
            return withSeparator;
    }
    return {};
}

} // namespace layout
