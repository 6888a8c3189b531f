#pragma once

#include <filesystem>
#include <string>

// Where the program keeps what it writes (settings, shelves, data/, thumb/, the lock) and
// where it finds the images that ship with it (the folder holding image/).
//
// Decided by the layout around the executable, never by write permission:
//  - installed on Linux: the executable sits in a prefix's bin/ beside share/tomeshel/; it
//    writes to $XDG_DATA_HOME/tomeshel (~/.local/share/tomeshel when that is unset, empty or
//    not an absolute path) and reads its images from share/tomeshel/;
//  - installed on Windows: the setup program left installed.txt beside the executable; it
//    writes to %LOCALAPPDATA%\tomeshel (AppData\Local in the profile when that is unset or
//    not absolute) and reads its images from beside itself;
//  - otherwise (a build or a portable folder with image/ beside the executable): both are the
//    executable's own folder.
struct ProgramFolders {
    std::filesystem::path writable;
    std::filesystem::path shipped;
    bool installed = false;
};

// The decision for an executable in executableFolder, with the user's environment given:
// dataHome is $XDG_DATA_HOME on Linux, %LOCALAPPDATA% on Windows (UTF-8). writable is empty
// for an installed copy when neither dataHome nor home is usable.
ProgramFolders DecideProgramFolders(const std::filesystem::path& executableFolder,
                                    const std::string& dataHome,
                                    const std::filesystem::path& home);

// The decision for the running program.
ProgramFolders LocateProgramFolders();

// Makes sure an installed copy's writable folder exists with data/ and thumb/ inside, each
// created readable by the user alone (on Windows, AppData\Local already is). A folder that is
// already there keeps its rights. False when the folder cannot be made.
bool PrepareWritableFolder(const ProgramFolders& folders);
