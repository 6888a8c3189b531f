#include "platform/long_path.h"

#include <vector>

namespace {

// CreateDirectoryW's limit (MAX_PATH less room for an 8.3 name); files fail from 260.
constexpr std::size_t kFirstLongLength = 248;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The parts of rest between separators, with "." dropped and ".." taking the part before it
// away (never the root's), as the system's own clean-up does.
std::vector<std::wstring_view> CleanParts(std::wstring_view rest) {
    std::vector<std::wstring_view> parts;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        const std::wstring_view part = rest.substr(start, end - start);
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

std::wstring Joined(std::wstring form, std::wstring_view rest) {
    const std::vector<std::wstring_view> parts = CleanParts(rest);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) form += L'\\';
        form += parts[i];
    }
    // A folder named with its closing separator keeps it.
    if (!parts.empty() && IsSeparator(rest.back())) form += L'\\';
    return form;
}

}  // namespace

std::wstring LongPathForm(std::wstring_view path) {
    if (path.size() < kFirstLongLength) return std::wstring(path);
    // "C:\..." or "C:/...".
    if (IsDriveLetter(path[0]) && path[1] == L':' && IsSeparator(path[2]))
        return Joined(std::wstring(L"\\\\?\\") + path[0] + L":\\", path.substr(3));
    const bool twoSeparators = IsSeparator(path[0]) && IsSeparator(path[1]);
    // "\\?\..." and "\\.\..." are the system's own forms already.
    if (!twoSeparators || path[2] == L'?' || path[2] == L'.') return std::wstring(path);
    // "\\server\share\...": the server and the share are the root, which ".." never leaves.
    std::size_t shareEnd = 2;
    for (int names = 0; names < 2; ++names) {
        while (shareEnd < path.size() && IsSeparator(path[shareEnd])) ++shareEnd;
        while (shareEnd < path.size() && !IsSeparator(path[shareEnd])) ++shareEnd;
    }
    std::wstring form = L"\\\\?\\UNC";
    for (std::wstring_view name : CleanParts(path.substr(2, shareEnd - 2)))
        form += L'\\' + std::wstring(name);
    return Joined(form + L'\\', path.substr(shareEnd));
}
