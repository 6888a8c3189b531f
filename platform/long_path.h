#pragma once

#include <string>
#include <string_view>

// Windows's wide file calls refuse a path of MAX_PATH (260) characters or more, folders
// already from 248, unless the executable's manifest says it is long-path aware and the
// system's policy allows it (off by default, and Wine ignores the manifest). A path in the
// "\\?\" form passes at any length on every Windows: an absolute path of 248 characters or
// more is given that form ("\\?\C:\..." for a drive, "\\?\UNC\server\share\..." for a
// network share). The system does no clean-up of such a path, so the form takes only
// backslashes, no doubled separators and no "." or ".." parts; they are put right here the
// way the system would have. Shorter, relative and already prefixed paths are kept as they
// are. Kept free of the system so that every build can check it.
std::wstring LongPathForm(std::wstring_view path);
