#pragma once

#include <filesystem>
#include <string>

// The login name of the user running the program (UTF-8); empty when unknown.
std::string LoginName();

// The user's home folder; empty when unknown.
std::filesystem::path HomeFolder();

// Where the Windows reading app keeps its books for this user: on Linux inside the default
// Wine prefix, ~/.wine/drive_c/users/<login name>/OneDrive/Documents/My Kindle Content.
std::filesystem::path DefaultKindleContentFolder();
