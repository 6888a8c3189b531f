#pragma once

#include <filesystem>

// The temporary file a save writes beside the file it replaces before renaming it over that
// file: "<file name>.tmp-<process ID>-<number>". A save cut short by a kill leaves it behind.

// The number-th temporary of process beside file.
std::filesystem::path SaveTemporaryBeside(const std::filesystem::path& file, unsigned long process,
                                          unsigned number);

// True when name (a file name, without folder) is such a temporary made by a process other
// than process: one that only a save of another copy of the program can be writing.
bool IsStaleSaveTemporary(const std::filesystem::path& name, unsigned long process);

// Removes the stale temporaries of process's naming standing directly in folder and returns
// how many: regular files only, never one that a save under way still holds (see
// os_files::CreateNewFile), a link of such a name (nor what it points to), a file of another
// name or anything in a subfolder.
int RemoveStaleSaveTemporariesIn(const std::filesystem::path& folder, unsigned long process);
