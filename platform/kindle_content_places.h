#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Where the Windows reading app keeps its content folder on Linux, under Wine.

// The places to look, in order: the prefixes $WINEPREFIX, ~/.wine, the Bottles bottles
// (~/.local/share/bottles/bottles/*), the prefixes under ~/Games/* (Lutris and others) and
// under ~/.PlayOnLinux/wineprefix/*, each with drive_c/users/*/Documents/My Kindle Content
// and drive_c/users/*/OneDrive/Documents/My Kindle Content; then ~/Documents/My Kindle
// Content. Wildcards expand to the folders that are there, in name order. Reads folder
// names only. winePrefix counts only as an absolute path.
std::vector<std::filesystem::path> KindleContentPlaces(const std::filesystem::path& home,
                                                       const std::string& winePrefix);

// The first place that holds a folder whose name isBookFolderName accepts, else the first
// place that exists as a folder, else an empty path. Stops at the first book folder of each
// place.
std::filesystem::path FindKindleContentFolder(
    const std::vector<std::filesystem::path>& places,
    const std::function<bool(const std::filesystem::path& name)>& isBookFolderName);

// KindleContentPlaces for the running user: HOME and WINEPREFIX from the environment.
std::vector<std::filesystem::path> KindleContentPlacesOfUser();
