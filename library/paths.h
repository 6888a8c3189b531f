#pragma once

#include <string>

// Everything the program writes lives in its program folder: the executable's folder,
// unless a test or the demo points it elsewhere. Every folder text ends with a separator.

// The executable's folder, or the override.
std::u16string ProgramFolder();
// For tests and the demo: use folder (a separator is added when missing); empty restores.
void OverrideProgramFolder(const std::u16string& folder);

std::u16string DataFolder();   // ProgramFolder() + "data/"
std::u16string ThumbFolder();  // ProgramFolder() + "thumb/"

// The paths the main window keeps.
struct ProgramPaths {
    std::u16string SettingsPath;   // ProgramFolder + "tomeshel.ini"
    std::u16string ShelfDataPath;  // ProgramFolder + "tomeshel.dat"
    std::u16string DataBaseFolder;   // ProgramFolder, base of data/ and thumb/
    std::u16string ImageBaseFolder;  // ProgramFolder, base of image/
};
ProgramPaths ComputePaths();

// The folder scanned for books.
extern std::u16string ContentFolder;

// Sets ContentFolder to the reading app's default content folder for the current user.
void SetDefaultContentFolder();
