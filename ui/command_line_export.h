#pragma once

#include <filesystem>

#include "ui/command_line.h"

// "tomeshel --export FILE": the library as the program's files hold it (the books of the
// content folder with fetched data, and the shelves) written to target as CSV, without a
// window and without the program folder's lock, which a running window may hold: the export
// only reads the program's files. The program folders must be set.
CommandLineAnswer ExportLibraryFromFiles(const std::filesystem::path& target);
