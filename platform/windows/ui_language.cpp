/*
 * Compares the primary language alone, so a regional variant counts too.
 */
#include "platform/ui_language.h"

#include <windows.h>

bool SystemSpeaksJapanese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }
