#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/paths.h"
#include "library/text.h"

// A program folder of the fuzz target's own (in memory when the system offers /dev/shm), with
// data/ and thumb/ as the program expects them, removed when the process ends normally.
class FuzzProgramFolder {
public:
    FuzzProgramFolder() {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error)) base = std::filesystem::temp_directory_path();
        std::string pattern = (base / "tomeshel-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) abort();
        folder_ = pattern;
        std::filesystem::create_directory(folder_ / "data");
        std::filesystem::create_directory(folder_ / "thumb");
        OverrideProgramFolder(TextFromPath(folder_));
    }
    ~FuzzProgramFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::filesystem::path& Path() const { return folder_; }

private:
    std::filesystem::path folder_;
};

inline void WriteBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// What a comment says apart from its line breaks and outer blanks, which the files keep only
// as far as their format allows: the writers drop every CR that is not part of a line break,
// and the readers trim each value and turn each "<br>" into a line break. So a comment read
// from any file may come back from a write with fewer CRs, without blanks that such CRs kept
// inside, and with a "<br>" that dropped CRs had held apart turned into a line break.
inline std::u16string CommentWords(std::u16string comment) {
    std::erase(comment, u'\r');
    std::erase(comment, u'\n');
    for (std::size_t at; (at = comment.find(u"<br>")) != std::u16string::npos;)
        comment.erase(at, 4);
    const std::size_t first = comment.find_first_not_of(u" \t");
    if (first == std::u16string::npos) return {};
    return comment.substr(first, comment.find_last_not_of(u" \t") - first + 1);
}

// Stops the run with a message libFuzzer shows beside the input.
#define FUZZ_CHECK(condition)                                                   \
    do {                                                                        \
        if (!(condition)) {                                                     \
            fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            abort();                                                            \
        }                                                                       \
    } while (0)
