#pragma once

#include <string_view>

// Whether the user's interface language is Japanese, as the system decides it: on Windows the
// user's display language; elsewhere the first of LC_ALL, LC_MESSAGES and LANG that is set.
bool SystemSpeaksJapanese();

// Whether a POSIX locale name ("ja_JP.UTF-8", "ja", "C") names Japanese.
bool LocaleNameIsJapanese(std::string_view name);
