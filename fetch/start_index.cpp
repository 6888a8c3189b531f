#include "fetch/start_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_set>

#include "fetch/book_data_file.h"
#include "platform/atomic_file.h"
#include "platform/image_library.h"
#include "platform/shared_input_file.h"

// The file, all numbers little-endian, every text as a 32-bit count of UTF-16 units followed
// by the units:
//   magic "tomeshel start index\n", version (32 bits), the program folder (text),
//   the count of books (32 bits), then per book: ID, headline, title (texts), number (32),
//   author, thumburl, comment (texts), data file size and time (64 bits each), cover width
//   and height (32 bits each);
//   last, the FNV-1a checksum (64 bits) of every byte before it.

namespace {

constexpr std::string_view kMagic = "tomeshel start index\n";
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kChecksumSize = 8;
// Covers larger than this on a side are not what the store delivers: a forged entry.
constexpr std::int32_t kLargestCoverSide = 1 << 16;

class Writer {
public:
    void Bytes(std::string_view bytes) { out_.append(bytes); }
    void U32(std::uint32_t value) { Little(value, 4); }
    void I32(std::int32_t value) { Little(static_cast<std::uint32_t>(value), 4); }
    void I64(std::int64_t value) { Little(static_cast<std::uint64_t>(value), 8); }
    void Text(const std::u16string& text) {
        U32(static_cast<std::uint32_t>(text.size()));
        if constexpr (std::endian::native == std::endian::little) {
            out_.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        } else {
            for (char16_t unit : text) Little(unit, 2);
        }
    }
    std::string Take() { return std::move(out_); }

private:
    void Little(std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    std::string out_;
};

// Reads the same back; every read past the end fails, and a failed reader stays failed.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}
    bool Ok() const { return ok_; }
    bool AtEnd() const { return rest_.empty(); }
    std::size_t Left() const { return rest_.size(); }
    bool Expect(std::string_view bytes) {
        if (!Take(bytes.size()) || std::memcmp(last_, bytes.data(), bytes.size()) != 0) ok_ = false;
        return ok_;
    }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Little(4)); }
    std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Little(4))); }
    std::int64_t I64() { return static_cast<std::int64_t>(Little(8)); }
    std::u16string Text() {
        const std::uint32_t units = U32();
        if (!Take(std::size_t{units} * 2)) return {};
        std::u16string text(units, u'\0');
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(text.data(), last_, std::size_t{units} * 2);  // thousands of texts
        } else {
            for (std::size_t i = 0; i < units; ++i)
                text[i] = static_cast<char16_t>(static_cast<unsigned char>(last_[2 * i]) |
                                                static_cast<unsigned char>(last_[2 * i + 1]) << 8);
        }
        return text;
    }

private:
    bool Take(std::size_t size) {
        if (!ok_ || size > rest_.size()) {
            ok_ = false;
            return false;
        }
        last_ = rest_.data();
        rest_.remove_prefix(size);
        return true;
    }
    std::uint64_t Little(int bytes) {
        if (!Take(static_cast<std::size_t>(bytes))) return 0;
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(last_[i])) << (8 * i);
        return value;
    }
    std::string_view rest_;
    const char* last_ = nullptr;
    bool ok_ = true;
};

bool PlausibleCover(std::int32_t width, std::int32_t height) {
    if (width == 0 && height == 0) return true;
    return width > 0 && height > 0 && width <= kLargestCoverSide && height <= kLargestCoverSide;
}

// Only data read from a known version of a data file are worth keeping.
bool PlausibleStamp(const DataFileStamp& stamp) { return stamp.Known(); }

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
    Reader end(indexBytes.substr(indexBytes.size() - kChecksumSize));
    return static_cast<std::uint64_t>(end.I64());
}

std::string StartIndexBytes(const BookRecords& books, const std::u16string& programFolder) {
    std::unordered_set<std::u16string> seen;
    std::uint32_t count = 0;
    Writer body;
    for (const BookRecord& book : books) {
        // Data of unknown origin (fetched or typed in this run) are read from the file next time.
        if (book.getted != 1 || !book.datastamp.Known() || !IsSafeBookId(book.ID) ||
            !seen.insert(book.ID).second)
            continue;
        ++count;
        body.Text(book.ID);
        body.Text(book.headline);
        body.Text(book.title);
        body.I32(book.number);
        body.Text(book.author);
        body.Text(book.thumburl);
        body.Text(book.comment);
        body.I64(book.datastamp.size);
        body.I64(book.datastamp.time);
        // A cover awaiting its download has no size to keep.
        const ImageInfo cover = book.coverdue == 1 ? ImageInfo{} : GetImageInfo(book.cover);
        const bool sized = PlausibleCover(cover.width, cover.height);
        body.I32(sized ? cover.width : 0);
        body.I32(sized ? cover.height : 0);
    }
    Writer file;
    file.Bytes(kMagic);
    file.U32(kVersion);
    file.Text(programFolder);
    file.U32(count);
    file.Bytes(body.Take());
    std::string bytes = file.Take();
    Writer checksum;
    checksum.I64(static_cast<std::int64_t>(StartIndexChecksum(bytes)));
    bytes += checksum.Take();
    return bytes;
}

std::optional<StartIndex> ParseStartIndex(std::string_view bytes,
                                          const std::u16string& programFolder) {
    if (bytes.size() < kMagic.size() + kChecksumSize) return std::nullopt;
    const std::string_view content = bytes.substr(0, bytes.size() - kChecksumSize);
    const std::uint64_t checksum = StartIndexChecksumOf(bytes);
    if (checksum != StartIndexChecksum(content)) return std::nullopt;  // torn or altered

    Reader in(content);
    if (!in.Expect(kMagic) || in.U32() != kVersion) return std::nullopt;
    // A copy of the program folder's files elsewhere: its data files are other files.
    if (in.Text() != programFolder || !in.Ok()) return std::nullopt;
    const std::uint32_t count = in.U32();
    StartIndex index;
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
