/*
 * Hands the path's native text, already wide on Windows, to LongPathForm unconverted.
 */
#include "system_path.h"

#include "platform/long_path.h"

std::wstring SystemPath(const std::filesystem::path& path) { return LongPathForm(path.native()); }
