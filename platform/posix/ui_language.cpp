#include "platform/ui_language.h"

#include <cstdlib>

bool SystemSpeaksJapanese() {
    // The order the C library itself follows for the messages' language.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return LocaleNameIsJapanese(value);
    }
    return false;
}
