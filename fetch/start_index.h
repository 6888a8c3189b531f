#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "library/book_record.h"
#include "library/folder_listing_stamp.h"

// The start-up index: one file beside the shelf data file holding what the list shows of every
// fetched book, so that a start reads one file instead of every book's data file and cover.
// The data files stay the truth: each entry names the version of the data file it was read
// from, and once the list is shown every book is checked against its file.

// One fetched book as the index keeps it.
struct IndexedBook {
    std::u16string ID;  // safe to name a file (checked when read)
    std::u16string headline;
    std::u16string title;
    std::int32_t number = 1;
    std::u16string author;
    std::u16string thumburl;
    std::u16string comment;
    DataFileStamp stamp;  // the data file's version the fields were read from
    // The cover's stored size; 0 x 0 when the book had no cover that could be decoded.
    std::int32_t coverWidth = 0;
    std::int32_t coverHeight = 0;

    // Sets the data file's fields of record (its ID, date, cover and run state stay).
    void AssignDataTo(BookRecord& record) const;
    void MoveDataTo(BookRecord& record) &&;
};

// Which content folder the list's records were listed from, and the listing's stamp: an
// index written with it lets the next start show the list before it lists the folder.
struct ListingOrigin {
    std::u16string contentFolder;
    FolderListingStamp stamp;
};

// The list of book folders as the index keeps it: every record's ID and downloaddate, in the
// list's order.
struct IndexedListing {
    ListingOrigin origin;
    BookRecords books;
};

// An index that passed every check: its own kind and version, whole, written for this program
// folder, and every ID safe. Only ParseStartIndex makes one.
class StartIndex {
public:
    const IndexedBook* Find(const std::u16string& id) const;
    // The book of id, taken out of the index (Find finds it no more); nothing when not there.
    std::optional<IndexedBook> Take(const std::u16string& id);
    const std::unordered_map<std::u16string, IndexedBook>& Books() const { return books_; }
    std::size_t Size() const { return books_.size(); }
    // The listing it was written with, when it was one of contentFolder (given once).
    std::optional<IndexedListing> TakeListingOf(const std::u16string& contentFolder);
    // Identifies the bytes it was read from, so that an unchanged index is not written again.
    std::uint64_t Checksum() const { return checksum_; }

private:
    friend std::optional<StartIndex> ParseStartIndex(std::string_view bytes,
                                                     const std::u16string& programFolder);
    std::unordered_map<std::u16string, IndexedBook> books_;
    std::optional<IndexedListing> listing_;
    std::uint64_t checksum_ = 0;
};

// The index's bytes for the books of the list that have their data (the first record of each
// ID), with their covers' sizes, for the program folder given; with origin, also every record's
// ID and downloaddate as the listing of origin's content folder.
std::string StartIndexBytes(const BookRecords& books, const std::u16string& programFolder,
                            const ListingOrigin* origin = nullptr);

// The checksum StartIndexBytes would end its bytes with, without making them (an index of
// 20,000 books is megabytes): to tell whether an index written before is still the list's.
std::uint64_t StartIndexChecksumFor(const BookRecords& books, const std::u16string& programFolder,
                                    const ListingOrigin* origin = nullptr);

// The checksum of the bytes of an index (FNV-1a), and the one that ends bytes made by
// StartIndexBytes.
std::uint64_t StartIndexChecksum(std::string_view bytes);
std::uint64_t StartIndexChecksumOf(std::string_view indexBytes);
// bytes with their checksum appended, as StartIndexChecksumOf reads it back.
std::string SealedWithChecksum(std::string bytes);

// The index in bytes, or nothing when it is torn, of another kind or version, written for
// another program folder, or holds anything it should not.
std::optional<StartIndex> ParseStartIndex(std::string_view bytes,
                                          const std::u16string& programFolder);

// What the head of an index says of the list it was written for: read without the rest of the
// file and unchecked, a hint for no more than the order of the start's work.
struct StartIndexSummary {
    std::uint32_t listedBooks = 0;    // the listing's records (0: no listing)
    std::uint32_t booksWithData = 0;  // the books it holds the data of
};
std::optional<StartIndexSummary> PeekStartIndex(const std::filesystem::path& path,
                                                const std::u16string& programFolder);

// The index file at path, read and checked; nothing when it is missing or fails a check.
std::optional<StartIndex> ReadStartIndex(const std::filesystem::path& path,
                                         const std::u16string& programFolder);

// Replaces the index file at path with bytes, atomically; false on failure.
bool WriteStartIndex(const std::filesystem::path& path, std::string_view bytes);
