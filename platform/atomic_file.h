#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

// Replaces the file at path with bytes in one step: the bytes go to a new temporary file in
// the same folder, are flushed to the disk, and the temporary file is renamed over path.
// On any failure the previous file stays as it was, the temporary file is removed and the
// result is false. A symbolic link at path is written through: its final target is replaced
// and the link stays. Every file the program writes goes through here.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Removes from folder the temporary files that saves of earlier runs, killed in the middle,
// left beside their files (see RemoveStaleSaveTemporariesIn); returns how many.
int RemoveStaleSaveTemporaries(const std::filesystem::path& folder);

// For tests: while an object lives, each WriteFileAtomically call fails as a full disk would,
// once failAfterBytes bytes have reached its temporary file.
class ScopedWriteFault {
public:
    explicit ScopedWriteFault(std::size_t failAfterBytes);
    ~ScopedWriteFault();
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;
};

// For tests: while an object lives, each WriteFileAtomically call runs act with its temporary
// file once that is written and closed, right before it replaces the file.
class ScopedBeforeReplace {
public:
    explicit ScopedBeforeReplace(std::function<void(const std::filesystem::path&)> act);
    ~ScopedBeforeReplace();
    ScopedBeforeReplace(const ScopedBeforeReplace&) = delete;
    ScopedBeforeReplace& operator=(const ScopedBeforeReplace&) = delete;
};

// For tests: while an object lives, the flush of each WriteFileAtomically call to the disk
// fails, as a disk that lost the bytes reports it, after every byte was written.
class ScopedFlushFault {
public:
    ScopedFlushFault();
    ~ScopedFlushFault();
    ScopedFlushFault(const ScopedFlushFault&) = delete;
    ScopedFlushFault& operator=(const ScopedFlushFault&) = delete;
};
