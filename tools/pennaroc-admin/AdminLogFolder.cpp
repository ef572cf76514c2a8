/*
 * Follows /proc/self/exe to the running program and tests its folder with access(); when the link
 * cannot be read or the folder is not writable, it creates the state folder and gives that
 * instead.
 */
#include "AdminLogFolder.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

std::string AdminLogFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string programFolder = program.parent_path().string();
    if (!error && ::access(programFolder.c_str(), W_OK) == 0)
        return programFolder;
    // An empty XDG_STATE_HOME counts as unset, and $HOME/.local/state takes its place.
    const char *state = std::getenv("XDG_STATE_HOME");
    const char *home = std::getenv("HOME");
    const std::string folder =
        (state && *state ? std::string(state) : std::string(home ? home : "") + "/.local/state") +
        "/pennaroc";
    std::filesystem::create_directories(folder, error);
    return folder;
}
