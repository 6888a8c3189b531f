/*
 * Tells a Japanese locale name by its language part alone: "ja_JP.UTF-8" gives "ja".
 */
#include "platform/ui_language.h"

bool LocaleNameIsJapanese(std::string_view name) {
    // language[_territory][.codeset][@modifier]
    const std::string_view language = name.substr(0, name.find_first_of("_.@"));
    return language == "ja";
}
