#pragma once

#include <string>

// The program writes everything into its program folder and reads the images it ships from
// its image base folder (the folder that holds image/). Both are the executable's folder
// until the start-up hands in the folders the platform chose; tests and the demo point them
// elsewhere. Every folder text ends with a separator.

// Where the settings, the shelves, data/, thumb/ and the lock live.
std::u16string ProgramFolder();
// The folder that holds image/newicon.png and image/splash.png.
std::u16string ImageBaseFolder();

// At start-up: the folders the platform decided on.
void SetProgramFolders(const std::u16string& programFolder, const std::u16string& imageBase);
// For tests and the demo: use folder for both (a separator is added when missing); empty
// restores the executable's folder.
void OverrideProgramFolder(const std::u16string& folder);

std::u16string DataFolder();   // ProgramFolder() + "data/"
std::u16string ThumbFolder();  // ProgramFolder() + "thumb/"

// The paths the main window keeps.
struct ProgramPaths {
    std::u16string SettingsPath;     // ProgramFolder + "tomeshel.ini"
    std::u16string ShelfDataPath;    // ProgramFolder + "tomeshel.dat"
    std::u16string DataBaseFolder;   // ProgramFolder, base of data/ and thumb/
    std::u16string ImageBaseFolder;  // ImageBaseFolder(), base of image/
    std::u16string StartIndexPath;   // ProgramFolder + "tomeshel.idx", the start-up index
    std::u16string KeptNotesPath;    // ProgramFolder + "tomeshel.cat", the catalogue's notes kept
};
ProgramPaths ComputePaths();

// The folder scanned for books.
extern std::u16string ContentFolder;

// Sets ContentFolder to the reading app's default content folder for the current user.
void SetDefaultContentFolder();
