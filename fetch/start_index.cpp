#include "fetch/start_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_set>

#include "fetch/book_data_file.h"
#include "library/binary_fields.h"
#include "platform/atomic_file.h"
#include "platform/image_library.h"
#include "platform/shared_input_file.h"

// The file, all numbers little-endian, every text as a 32-bit count of UTF-16 units followed
// by the units:
//   magic "tomeshel start index\n", version (32 bits), the program folder (text),
//   from version 2: the count of the listing's records and the count of books (32 bits each,
//   a summary the start can look at first), whether a listing follows (32 bits, 0 or 1), and if
//   so the content folder
//   (text), its change time (64 bits), whether its dates are birth times (32 bits, 0 or 1), the
//   count of records (32 bits) and per record its ID and downloaddate (texts);
//   the count of books (32 bits), then per book: ID, headline, title (texts), number (32),
//   author, thumburl, comment (texts), data file size and time (64 bits each), cover width
//   and height (32 bits each);
//   last, the FNV-1a checksum (64 bits) of every byte before it.

namespace {

constexpr std::string_view kMagic = "tomeshel start index\n";
constexpr std::uint32_t kVersion = 2;
constexpr std::uint32_t kFirstVersion = 1;  // without the listing, still read
constexpr std::size_t kChecksumSize = 8;
// Covers larger than this on a side are not what the store delivers: a forged entry.
constexpr std::int32_t kLargestCoverSide = 1 << 16;

bool PlausibleCover(std::int32_t width, std::int32_t height) {
    if (width == 0 && height == 0) return true;
    return width > 0 && height > 0 && width <= kLargestCoverSide && height <= kLargestCoverSide;
}

// Only data read from a known version of a data file are worth keeping.
bool PlausibleStamp(const DataFileStamp& stamp) { return stamp.Known(); }

// What a listing of the content folder can give as a book folder's ID: ten units of a name,
// no separator or control character among them.
bool PlausibleFolderId(const std::u16string& id) {
    constexpr std::size_t kIdLength = 10;
    if (id.size() != kIdLength) return false;
    for (char16_t unit : id)
        if (unit < 0x20 || unit == u'/' || unit == u'\\') return false;
    return true;
}

// A downloaddate as the listing writes it ("2020/7/16 8:05:09"), or empty.
bool PlausibleDate(const std::u16string& date) {
    constexpr std::size_t kLongestDate = 32;
    if (date.size() > kLongestDate) return false;
    for (char16_t unit : date)
        if (!(unit >= u'0' && unit <= u'9') && unit != u'/' && unit != u':' && unit != u' ' &&
            unit != u'-')
            return false;
    return true;
}

template <typename Out>
void WriteListing(Out& out, const BookRecords& books, const ListingOrigin& origin) {
    out.U32(1);
    out.Text(origin.contentFolder);
    out.I64(origin.stamp.folderChange);
    out.U32(origin.stamp.birthDates ? 1 : 0);
    out.U32(static_cast<std::uint32_t>(books.size()));
    for (const BookRecord& book : books) {
        out.Text(book.ID);
        out.Text(book.downloaddate);
    }
}

// The listing section of an index of version 2 or later; false when it holds what no writer
// writes.
bool ReadListing(BinaryReader& in, std::optional<IndexedListing>& listing) {
    const std::uint32_t present = in.U32();
    if (present == 0) return in.Ok();
    if (present != 1) return false;
    IndexedListing read;
    read.origin.contentFolder = in.Text();
    read.origin.stamp.folderChange = in.I64();
    const std::uint32_t birthDates = in.U32();
    if (birthDates > 1) return false;
    read.origin.stamp.birthDates = birthDates == 1;
    const std::uint32_t count = in.U32();
    // Each record takes at least 8 bytes: a count beyond that fails before any is made.
    if (!in.Ok() || count > in.Left() / 8) return false;
    for (std::uint32_t i = 0; i < count && in.Ok(); ++i) {
        BookRecord& book = read.books.emplace_back();
        book.ID = in.Text();
        book.downloaddate = in.Text();
        if (!PlausibleFolderId(book.ID) || !PlausibleDate(book.downloaddate)) return false;
    }
    if (!in.Ok()) return false;
    listing = std::move(read);
    return true;
}

}  // namespace

void IndexedBook::AssignDataTo(BookRecord& record) const {
    record.headline = headline;
    record.title = title;
    record.number = number;
    record.author = author;
    record.thumburl = thumburl;
    record.comment = comment;
    record.datastamp = stamp;
}

std::optional<IndexedListing> StartIndex::TakeListingOf(const std::u16string& contentFolder) {
    std::optional<IndexedListing> listing;
    if (listing_ && listing_->origin.contentFolder == contentFolder) listing.swap(listing_);
    listing_.reset();
    return listing;
}

std::optional<IndexedBook> StartIndex::Take(const std::u16string& id) {
    auto node = books_.extract(id);
    if (node.empty()) return std::nullopt;
    return std::move(node.mapped());
}

void IndexedBook::MoveDataTo(BookRecord& record) && {
    record.headline = std::move(headline);
    record.title = std::move(title);
    record.number = number;
    record.author = std::move(author);
    record.thumburl = std::move(thumburl);
    record.comment = std::move(comment);
    record.datastamp = stamp;
}

const IndexedBook* StartIndex::Find(const std::u16string& id) const {
    const auto found = books_.find(id);
    return found == books_.end() ? nullptr : &found->second;
}

std::uint64_t StartIndexChecksum(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::uint64_t StartIndexChecksumOf(std::string_view indexBytes) {
    if (indexBytes.size() < kChecksumSize) return 0;
    BinaryReader end(indexBytes.substr(indexBytes.size() - kChecksumSize));
    return static_cast<std::uint64_t>(end.I64());
}

std::string SealedWithChecksum(std::string bytes) {
    BinaryWriter checksum;
    checksum.I64(static_cast<std::int64_t>(StartIndexChecksum(bytes)));
    bytes += checksum.Take();
    return bytes;  // moved out, not copied: the index is megabytes
}

namespace {

// Takes the fields as BinaryWriter does and keeps only their checksum (StartIndexChecksum of
// the same bytes), so that an index unchanged since it was written need not be made.
class ChecksumWriter {
public:
    void Bytes(std::string_view bytes) {
        for (char byte : bytes) Fold(static_cast<unsigned char>(byte));
    }
    void U32(std::uint32_t value) { Little(value, 4); }
    void I32(std::int32_t value) { Little(static_cast<std::uint32_t>(value), 4); }
    void I64(std::int64_t value) { Little(static_cast<std::uint64_t>(value), 8); }
    void Text(const std::u16string& text) {
        U32(static_cast<std::uint32_t>(text.size()));
        for (char16_t unit : text) Little(unit, 2);
    }
    std::uint64_t Checksum() const { return hash_; }

private:
    void Fold(unsigned char byte) {
        hash_ ^= byte;
        hash_ *= 1099511628211ULL;
    }
    void Little(std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) Fold(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
    }
    std::uint64_t hash_ = 14695981039346656037ULL;
};

// Whether the index keeps the book's data: the first record of each ID whose data were read
// from a known version of its file (data fetched or typed in this run are read from the file
// next time). seen holds the IDs kept so far.
bool KeptInIndex(const BookRecord& book, std::unordered_set<std::u16string_view>& seen) {
    return book.getted == 1 && book.datastamp.Known() && IsSafeBookId(book.ID) &&
           seen.insert(book.ID).second;
}

std::uint32_t CountKeptInIndex(const BookRecords& books) {
    std::unordered_set<std::u16string_view> seen;
    seen.reserve(books.size());
    std::uint32_t count = 0;
    for (const BookRecord& book : books) count += KeptInIndex(book, seen) ? 1 : 0;
    return count;
}

// Everything but the checksum, to out (a BinaryWriter or a ChecksumWriter).
template <typename Out>
void WriteIndex(Out& file, const BookRecords& books, const std::u16string& programFolder,
                const ListingOrigin* origin) {
    const std::uint32_t count = CountKeptInIndex(books);
    file.Bytes(kMagic);
    file.U32(kVersion);
    file.Text(programFolder);
    file.U32(origin != nullptr ? static_cast<std::uint32_t>(books.size()) : 0);
    file.U32(count);
    if (origin != nullptr)
        WriteListing(file, books, *origin);
    else
        file.U32(0);
    file.U32(count);
    std::unordered_set<std::u16string_view> seen;
    seen.reserve(books.size());
    for (const BookRecord& book : books) {
        if (!KeptInIndex(book, seen)) continue;
        file.Text(book.ID);
        file.Text(book.headline);
        file.Text(book.title);
        file.I32(book.number);
        file.Text(book.author);
        file.Text(book.thumburl);
        file.Text(book.comment);
        file.I64(book.datastamp.size);
        file.I64(book.datastamp.time);
        // A cover awaiting its download has no size to keep.
        const ImageInfo cover = book.coverdue == 1 ? ImageInfo{} : GetImageInfo(book.cover);
        const bool sized = PlausibleCover(cover.width, cover.height);
        file.I32(sized ? cover.width : 0);
        file.I32(sized ? cover.height : 0);
    }
}

}  // namespace

std::string StartIndexBytes(const BookRecords& books, const std::u16string& programFolder,
                            const ListingOrigin* origin) {
    // Made in one piece: 20,000 books come to several megabytes.
    constexpr std::size_t kBytesPerBook = 400;
    BinaryWriter file;
    file.Reserve(books.size() * kBytesPerBook);
    WriteIndex(file, books, programFolder, origin);
    return SealedWithChecksum(file.Take());
}

std::uint64_t StartIndexChecksumFor(const BookRecords& books, const std::u16string& programFolder,
                                    const ListingOrigin* origin) {
    ChecksumWriter file;
    WriteIndex(file, books, programFolder, origin);
    return file.Checksum();
}

std::optional<StartIndex> ParseStartIndex(std::string_view bytes,
                                          const std::u16string& programFolder) {
    if (bytes.size() < kMagic.size() + kChecksumSize) return std::nullopt;
    const std::string_view content = bytes.substr(0, bytes.size() - kChecksumSize);
    const std::uint64_t checksum = StartIndexChecksumOf(bytes);
    if (checksum != StartIndexChecksum(content)) return std::nullopt;  // torn or altered

    BinaryReader in(content);
    if (!in.Expect(kMagic)) return std::nullopt;
    const std::uint32_t version = in.U32();
    if (version != kVersion && version != kFirstVersion) return std::nullopt;
    // A copy of the program folder's files elsewhere: its data files are other files.
    if (in.Text() != programFolder || !in.Ok()) return std::nullopt;
    StartIndex index;
    std::uint32_t listed = 0;
    std::uint32_t summaryCount = 0;
    if (version >= 2) {
        listed = in.U32();
        summaryCount = in.U32();
        if (!ReadListing(in, index.listing_)) return std::nullopt;
        if (listed != (index.listing_ ? index.listing_->books.size() : 0)) return std::nullopt;
    }
    const std::uint32_t count = in.U32();
    if (version >= 2 && count != summaryCount) return std::nullopt;
    index.checksum_ = checksum;
    // Each book takes more than 50 bytes: a count beyond that is found out before any is made.
    index.books_.reserve(std::min<std::size_t>(count, in.Left() / 50));
    for (std::uint32_t i = 0; i < count && in.Ok(); ++i) {
        IndexedBook book;
        book.ID = in.Text();
        book.headline = in.Text();
        book.title = in.Text();
        book.number = in.I32();
        book.author = in.Text();
        book.thumburl = in.Text();
        book.comment = in.Text();
        book.stamp.size = in.I64();
        book.stamp.time = in.I64();
        book.coverWidth = in.I32();
        book.coverHeight = in.I32();
        if (!in.Ok() || !IsSafeBookId(book.ID) || !PlausibleStamp(book.stamp) ||
            !PlausibleCover(book.coverWidth, book.coverHeight))
            return std::nullopt;
        const std::u16string id = book.ID;
        if (!index.books_.emplace(id, std::move(book)).second) return std::nullopt;
    }
    if (!in.Ok() || !in.AtEnd()) return std::nullopt;
    return index;
}

std::optional<StartIndexSummary> PeekStartIndex(const std::filesystem::path& path,
                                                const std::u16string& programFolder) {
    const std::size_t head = kMagic.size() + 4 + 4 + programFolder.size() * 2 + 8;
    std::string bytes(head, '\0');
    SharedInputFile in(path);
    if (!in) return std::nullopt;
    in.read(bytes.data(), static_cast<std::streamsize>(head));
    if (static_cast<std::size_t>(in.gcount()) != head) return std::nullopt;
    BinaryReader read(bytes);
    if (!read.Expect(kMagic) || read.U32() != kVersion || read.Text() != programFolder)
        return std::nullopt;
    StartIndexSummary summary;
    summary.listedBooks = read.U32();
    summary.booksWithData = read.U32();
    if (!read.Ok()) return std::nullopt;
    return summary;
}

std::optional<StartIndex> ReadStartIndex(const std::filesystem::path& path,
                                         const std::u16string& programFolder) {
    SharedInputFile in(path);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    // A file cut short meanwhile reads short and fails its checksum.
    in.read(bytes.data(), size);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return ParseStartIndex(bytes, programFolder);
}

bool WriteStartIndex(const std::filesystem::path& path, std::string_view bytes) {
    return WriteFileAtomically(path, bytes);
}
