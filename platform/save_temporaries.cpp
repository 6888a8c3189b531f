#include "platform/save_temporaries.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/folder_listing.h"
#include "platform/os_files.h"

namespace {

constexpr char kMark[] = ".tmp-";
constexpr char8_t kMarkText[] = u8".tmp-";

bool AllDigits(const std::u8string& text) {
    if (text.empty() || text.size() > 20) return false;
    for (char8_t c : text)
        if (c < u8'0' || c > u8'9') return false;
    return true;
}

std::u8string DecimalText(unsigned long value) {
    const std::string digits = std::to_string(value);
    return std::u8string(digits.begin(), digits.end());
}

}  // namespace

std::filesystem::path SaveTemporaryBeside(const std::filesystem::path& file, unsigned long process,
                                          unsigned number) {
    std::filesystem::path temporary = file;
    temporary += kMark + std::to_string(process) + "-" + std::to_string(number);
    return temporary;
}

bool IsStaleSaveTemporary(const std::filesystem::path& name, unsigned long process) {
    // Only the end is looked at: the name of the file saved before it may be anything.
    const std::u8string text = name.filename().u8string();
    const std::size_t mark = text.rfind(kMarkText);
    if (mark == std::u8string::npos || mark == 0) return false;
    const std::u8string numbers = text.substr(mark + sizeof kMarkText - 1);
    const std::size_t dash = numbers.find(u8'-');
    if (dash == std::u8string::npos) return false;
    const std::u8string maker = numbers.substr(0, dash);
    if (!AllDigits(maker) || !AllDigits(numbers.substr(dash + 1))) return false;
    return maker != DecimalText(process);
}

int RemoveStaleSaveTemporariesIn(const std::filesystem::path& folder, unsigned long process) {
    int removed = 0;
    const std::optional<std::vector<FolderEntry>> entries = ListFolder(folder);
    if (!entries) return 0;
    for (const FolderEntry& entry : *entries) {
        if (!IsStaleSaveTemporary(entry.name, process)) continue;
        // The entry itself, never what a link of that name points to, and never one that a
        // save under way holds (a process ID alone may be another machine's or reused).
        const std::filesystem::path path = folder / entry.name;
        if (entry.file && !os_files::IsLink(path) && os_files::RemoveUnclaimed(path)) ++removed;
    }
    return removed;
}
