#pragma once

#include <string>

// UTF-8 and UTF-16 conversions for the system's wide calls.
std::wstring WideFromUtf8(const char* utf8);
std::string Utf8FromWide(const wchar_t* wide);
