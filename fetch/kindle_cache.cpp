#include "fetch/kindle_cache.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unordered_map>

#include "library/text.h"
#include "platform/catalogue_xml.h"
#include "platform/file_stamp.h"
#include "platform/shared_input_file.h"

namespace fs = std::filesystem;

namespace {

const char kCoversFolder[] = "covers";
const std::size_t kMd5HexLength = 32;

CatalogueStamp StampOf(const fs::path& file) {
    const std::optional<FileStamp> stamp = FileStampOf(file);
    if (!stamp) return {};
    return {stamp->size, stamp->time};
}

// The file's bytes, or nothing when it cannot be read or holds more than limit bytes (it may
// have grown since its size was looked up).
std::optional<std::string> ReadAtMost(const fs::path& file, std::size_t expected,
                                      std::size_t limit) {
    try {
        SharedInputFile in(file);
        if (!in) return std::nullopt;
        std::string bytes(expected, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(expected));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        // What the file gained since its size was looked up, up to the bound.
        char chunk[1 << 16];
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
            bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
            if (bytes.size() > limit) return std::nullopt;
        }
        if (in.bad()) return std::nullopt;
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// The MD5 part of a cover file's name in lower case ("<md5>.jpg", either letter case), or
// false for any other name; what is not hex matches no book. Takes the system's own characters,
// wide on Windows.
template <typename Char>
bool CoverKey(const std::basic_string<Char>& name, std::string& key) {
    static const char kExtension[] = ".jpg";
    if (name.size() != kMd5HexLength + sizeof kExtension - 1) return false;
    key.clear();
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<std::make_unsigned_t<Char>>(name[i]);
        if (c > 0x7F) return false;
        char lower = static_cast<char>(c);
        if (lower >= 'A' && lower <= 'Z') lower = static_cast<char>(lower - 'A' + 'a');
        if (i < kMd5HexLength) {
            key += lower;
        } else if (lower != kExtension[i - kMd5HexLength]) {
            return false;
        }
    }
    return true;
}

// The names of the cover files in the folder by the lower-case MD5 they hold, from one listing.
// Where two names differ only in case, the lower-case one is taken.
using CoverNames = std::unordered_map<std::string, fs::path::string_type>;
CoverNames CoverNamesIn(const fs::path& covers) {
    CoverNames names;
    std::error_code error;
    fs::directory_iterator entries(covers, error);
    std::string key;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        fs::path::string_type name = entries->path().filename().native();
        if (!CoverKey(name, key)) continue;
        std::error_code typeError;
        if (!entries->is_regular_file(typeError)) continue;
        const bool lowerCase = std::equal(key.begin(), key.end(), name.begin());
        const auto [place, isNew] = names.try_emplace(key, name);
        if (!isNew && lowerCase) place->second = std::move(name);
    }
    return names;
}

// Gives each book the cover file of names that its ASIN's MD5 names.
void MatchCovers(const fs::path& covers, const CoverNames& names,
                 std::vector<CatalogueBook>& books) {
    if (names.empty()) return;
    std::string asin;
    for (CatalogueBook& book : books) {
        asin.clear();
        WideToUtf8(book.ID.Text(), asin);
        const auto name = names.find(Md5Hex(asin));
        if (name != names.end()) book.coverFile = TextFromPath(covers / name->second);
    }
}

// Joins the thread, if one was started, however the scope is left.
struct JoinOnExit {
    std::thread& thread;
    ~JoinOnExit() {
        if (thread.joinable()) thread.join();
    }
};

}  // namespace

void FindCatalogueCovers(const fs::path& cacheFolder, std::vector<CatalogueBook>& books) {
    if (books.empty()) return;
    const fs::path covers = cacheFolder / kCoversFolder;
    MatchCovers(covers, CoverNamesIn(covers), books);
}

CatalogueStamp KindleCatalogueStamp(const fs::path& cacheFolder) {
    if (cacheFolder.empty()) return {};
    return StampOf(cacheFolder / kKindleCatalogueFileName);
}

KindleCache ReadKindleCache(const fs::path& cacheFolder) {
    KindleCache cache;
    cache.catalogue.outcome = KindleCatalogue::Outcome::Missing;
    if (cacheFolder.empty()) return cache;
    const fs::path file = cacheFolder / kKindleCatalogueFileName;
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found) return cache;
    // From here on, also a folder in the file's place: it has no size.
    cache.catalogue.outcome = KindleCatalogue::Outcome::Unreadable;
    // Taken first: a rewrite during the reading then leaves a stamp that differs from the
    // file's next one.
    cache.stamp = StampOf(file);
    if (!cache.stamp.Known() || static_cast<std::uint64_t>(cache.stamp.size) > kMaxCatalogueBytes)
        return cache;
    const std::optional<std::string> bytes =
        ReadAtMost(file, static_cast<std::size_t>(cache.stamp.size), kMaxCatalogueBytes);
    if (!bytes) return cache;
    // The covers folder is listed while the catalogue is parsed: on two cores, side by side.
    const fs::path covers = cacheFolder / kCoversFolder;
    CoverNames names;
    bool listed = false;
    std::thread lister;
    {
        const JoinOnExit join{lister};
        try {
            lister = std::thread([&] {
                try {
                    names = CoverNamesIn(covers);
                    listed = true;
                } catch (const std::bad_alloc&) {
                    // Listed again below, where a failure is the reading's own.
                }
            });
        } catch (const std::system_error&) {
            // One after the other.
        }
        cache.catalogue = ReadKindleCatalogue(*bytes);
    }
    if (cache.catalogue.books.empty()) return cache;
    if (!listed) names = CoverNamesIn(covers);
    MatchCovers(covers, names, cache.catalogue.books);
    return cache;
}
