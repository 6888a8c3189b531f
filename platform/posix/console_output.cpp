/*
 * Writes the text by its length, so it needs no terminating NUL, and flushes at once.
 */
#include "platform/console_output.h"

#include <cstdio>

void WriteToStandardOutput(std::string_view utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}

void WriteToStandardError(std::string_view utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
}
