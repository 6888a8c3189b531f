#include "platform/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include "platform/os_files.h"
#include "platform/save_temporaries.h"

namespace {

using os_files::FileHandle;
using os_files::kNoFile;

// Bytes a write may still take before the injected fault; negative means no fault.
std::atomic<std::int64_t> writeFaultAfter{-1};
std::atomic<bool> flushFault{false};
std::atomic<unsigned> temporaryCounter{0};
// Set by tests only, while no save runs.
std::function<void(const std::filesystem::path&)> beforeReplace;

// Opens a new file beside path that no one else uses; kNoFile on failure.
FileHandle CreateTemporaryBeside(const std::filesystem::path& path,
                                 std::filesystem::path& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = SaveTemporaryBeside(path, os_files::ProcessId(), temporaryCounter.fetch_add(1));
        bool exists = false;
        const FileHandle file = os_files::CreateNewFile(temporary, exists);
        if (file != kNoFile || !exists) return file;
    }
    return kNoFile;
}

bool WriteAll(FileHandle file, std::string_view bytes) {
    std::int64_t allowance = writeFaultAfter.load();
    while (!bytes.empty()) {
        std::size_t chunk = bytes.size();
        if (allowance >= 0) {
            if (allowance == 0) return false;  // as a full disk would
            chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(allowance));
        }
        const std::int64_t written = os_files::WriteSome(file, bytes.data(), chunk);
        if (written < 0) return false;
        if (allowance >= 0) allowance -= written;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Puts the file's bytes on the disk; false when the disk could not take them.
bool FlushToDisk(FileHandle file) { return !flushFault && os_files::FlushToDisk(file); }

// The file a save replaces: path itself, or, when path is a symbolic link (or a chain of
// them), the file it finally points to, so that the link stays a link and its target gets the
// bytes. False for a loop of links.
bool FinalTarget(const std::filesystem::path& path, std::filesystem::path& target) {
    constexpr int kMaxLinks = 40;
    target = path;
    for (int links = 0; links < kMaxLinks; ++links) {
        if (!os_files::IsLink(target)) return true;
        std::filesystem::path next;
        if (!os_files::ReadLink(target, next)) return false;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return false;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& link, std::string_view bytes) {
    std::filesystem::path path;
    if (!FinalTarget(link, path)) return false;
    std::filesystem::path temporary;
    const FileHandle file = CreateTemporaryBeside(path, temporary);
    if (file == kNoFile) return false;

    // A replaced file keeps its access rights.
    os_files::CopyAccessRights(file, path);

    // The temporary stays claimed until it has replaced path: the start-up sweep of another
    // copy of the program on this folder never takes it away in the middle.
    const FileHandle claim = os_files::KeepClaim(file);
    bool ok = WriteAll(file, bytes) && FlushToDisk(file);
    ok = os_files::CloseFile(file) && ok;
    if (ok && beforeReplace) beforeReplace(temporary);
    ok = ok && os_files::ReplaceWith(temporary, path);
    os_files::ReleaseClaim(claim);
    if (!ok) {
        std::error_code error;
        std::filesystem::remove(temporary, error);
        return false;
    }
    os_files::SyncFolderOf(path);
    return true;
}

int RemoveStaleSaveTemporaries(const std::filesystem::path& folder) {
    return RemoveStaleSaveTemporariesIn(folder, os_files::ProcessId());
}

ScopedWriteFault::ScopedWriteFault(std::size_t failAfterBytes) {
    writeFaultAfter.store(static_cast<std::int64_t>(failAfterBytes));
}

ScopedWriteFault::~ScopedWriteFault() { writeFaultAfter.store(-1); }

ScopedBeforeReplace::ScopedBeforeReplace(std::function<void(const std::filesystem::path&)> act) {
    beforeReplace = std::move(act);
}

ScopedBeforeReplace::~ScopedBeforeReplace() { beforeReplace = nullptr; }

ScopedFlushFault::ScopedFlushFault() { flushFault = true; }

ScopedFlushFault::~ScopedFlushFault() { flushFault = false; }
