/*
 * Finds the running executable's folder by resolving the /proc/self/exe link, with the current
 * folder as fallback.
 */
#include "platform/program_location.h"

#include <system_error>

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && executable.has_parent_path()) return executable.parent_path();
    return std::filesystem::current_path(error);
}
