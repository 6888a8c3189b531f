#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

// Replaces the file at path with bytes in one step: the bytes go to a new temporary file in
// the same folder, are flushed to the disk, and the temporary file is renamed over path.
// On any failure the previous file stays as it was, the temporary file is removed and the
// result is false. A symbolic link at path is written through: its final target is replaced
// and the link stays. Every file the program writes goes through here.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// For tests: while an object lives, each WriteFileAtomically call fails as a full disk would,
// once failAfterBytes bytes have reached its temporary file.
class ScopedWriteFault {
public:
    explicit ScopedWriteFault(std::size_t failAfterBytes);
    ~ScopedWriteFault();
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;
};
