#include "session/start_index_saver.h"

#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "fetch/start_index.h"
#include "session/worker_threads.h"

struct StartIndexSaver::Shared {
    std::mutex writing;  // held for each write, so that an older one never lands last
    std::mutex mutex;    // guards pending
    std::optional<std::pair<std::filesystem::path, std::string>> pending;
};

namespace {

// Writes what is pending, if anything; the latest bytes win.
void WritePending(StartIndexSaver::Shared& shared);

}  // namespace

StartIndexSaver::StartIndexSaver() : shared_(std::make_shared<Shared>()) {}

StartIndexSaver::~StartIndexSaver() = default;

std::string StartIndexSaver::ChangedBytes(const BookRecords& books,
                                          const std::u16string& programFolder,
                                          const ListingOrigin* origin) {
    const std::uint64_t checksum = StartIndexChecksumFor(books, programFolder, origin);
    if (checksum == written_) return {};
    written_ = checksum;
    return StartIndexBytes(books, programFolder, origin);
}

void StartIndexSaver::SaveSoon(const std::filesystem::path& path, const BookRecords& books,
                               const std::u16string& programFolder, const ListingOrigin* origin) {
    std::string bytes = ChangedBytes(books, programFolder, origin);
    if (bytes.empty()) return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->pending.emplace(path, std::move(bytes));
    }
    try {
        StartWorker([shared = shared_] { WritePending(*shared); });
    } catch (const std::system_error&) {
        WritePending(*shared_);
    }
}

void StartIndexSaver::SaveNow(const std::filesystem::path& path, const BookRecords& books,
                              const std::u16string& programFolder, const ListingOrigin* origin) {
    std::string bytes = ChangedBytes(books, programFolder, origin);
    if (!bytes.empty()) {
        std::lock_guard lock(shared_->mutex);
        shared_->pending.emplace(path, std::move(bytes));
    }
    // Also when unchanged: a write on its way ends before the program does.
    WritePending(*shared_);
}

namespace {

void WritePending(StartIndexSaver::Shared& shared) {
    std::lock_guard writing(shared.writing);
    std::optional<std::pair<std::filesystem::path, std::string>> pending;
    {
        std::lock_guard lock(shared.mutex);
        pending.swap(shared.pending);
    }
    // A failed write leaves the index as it was; the data files still hold everything.
    if (pending) WriteStartIndex(pending->first, pending->second);
}

}  // namespace
