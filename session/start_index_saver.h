#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "fetch/start_index.h"
#include "library/book_record.h"

// Keeps the start-up index file up to date with the list: writes it only when its bytes
// changed since it was read or last written, off the window's thread during the run and on
// it at the close. Writes never overtake one another.
class StartIndexSaver {
public:
    StartIndexSaver();
    ~StartIndexSaver();

    // The index as read at the start (its checksum), so that the same list is not written again.
    void KnowWritten(std::uint64_t checksum) { written_ = checksum; }
    // Writes the index for books on a worker; at once when no thread can be had.
    // origin, when given, is where the books were listed (see StartIndexBytes).
    void SaveSoon(const std::filesystem::path& path, const BookRecords& books,
                  const std::u16string& programFolder, const ListingOrigin* origin);
    // Writes it now, after any write on its way, which it waits for even when nothing changed.
    void SaveNow(const std::filesystem::path& path, const BookRecords& books,
                 const std::u16string& programFolder, const ListingOrigin* origin);

    struct Shared;  // what the writes share

private:
    // The bytes to write, or empty when they are those written last.
    std::string ChangedBytes(const BookRecords& books, const std::u16string& programFolder,
                             const ListingOrigin* origin);

    std::shared_ptr<Shared> shared_;  // with the worker
    std::uint64_t written_ = 0;
};
