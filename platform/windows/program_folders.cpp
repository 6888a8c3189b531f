#include "platform/program_folders.h"

#include "platform/program_location.h"

// The program on Windows keeps its files beside itself, as a portable folder does.
ProgramFolders DecideProgramFolders(const std::filesystem::path& executableFolder,
                                    const std::string&, const std::filesystem::path&) {
    return {executableFolder, executableFolder, false};
}

ProgramFolders LocateProgramFolders() { return DecideProgramFolders(ExecutableFolder(), {}, {}); }

bool PrepareWritableFolder(const ProgramFolders&) { return true; }
