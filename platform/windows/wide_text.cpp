/*
 * Converts null-terminated text between UTF-8 and UTF-16. Each direction makes two calls with the
 * same input: the first measures, the second fills a string of that size.
 */
#include "wide_text.h"

#include <windows.h>

#include <cstring>

std::wstring WideFromUtf8(const char* utf8) {
    const int length = static_cast<int>(std::strlen(utf8));
    // The system call rejects a length of 0, so empty text returns before it.
    if (length == 0) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, length, wide.data(), size);
    return wide;
}

std::string Utf8FromWide(const wchar_t* wide) {
    const int length = static_cast<int>(std::wcslen(wide));
    if (length == 0) return {};
    // Length leaves out the terminator, so size does too: one "é" has length 1 and size 2.
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}
