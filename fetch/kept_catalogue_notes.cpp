#include "fetch/kept_catalogue_notes.h"

#include <algorithm>
#include <memory>
#include <new>

#include "fetch/book_data_file.h"
#include "fetch/start_index.h"
#include "library/binary_fields.h"
#include "library/text.h"
#include "platform/shared_input_file.h"

// The file, as the start-up index's fields: magic "tomeshel catalogue notes\n", version (32
// bits), the cache folder (text), the catalogue's size and time and the covers' folder time
// (64 bits each), the count of notes (32 bits), then per note: ID, title, title reading,
// author, author reading, cover file name (texts; the name alone, empty for none); last, the
// FNV-1a checksum (64 bits) of every byte before it.

namespace {

constexpr std::string_view kMagic = "tomeshel catalogue notes\n";
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kChecksumSize = 8;
const char kCoversFolder[] = "covers";

// A cover file's name as the reading app makes it: 32 hex digits and ".jpg", either case.
bool PlausibleCoverName(const std::u16string& name) {
    constexpr std::size_t kHexDigits = 32;
    if (name.size() != kHexDigits + 4) return false;
    for (std::size_t i = 0; i < kHexDigits; ++i) {
        const char16_t c = name[i];
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    std::u16string extension = name.substr(kHexDigits);
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return extension == u".jpg";
}

}  // namespace

std::string KeptNotesBytes(const CatalogueNotes& notes, const std::filesystem::path& cacheFolder,
                           const CatalogueVersion& version) {
    BinaryWriter file;
    file.Reserve(notes.size() * 200);
    file.Bytes(kMagic);
    file.U32(kVersion);
    file.Text(TextFromPath(cacheFolder));
    file.I64(version.catalogue.size);
    file.I64(version.catalogue.time);
    file.I64(version.coversFolder);
    file.U32(static_cast<std::uint32_t>(notes.size()));
    for (const auto& [id, note] : notes) {
        file.Text(id);
        file.Text(note->title);
        file.Text(note->titleReading);
        file.Text(note->author);
        file.Text(note->authorReading);
        file.Text(note->coverFile.empty() ? std::u16string()
                                          : TextFromPath(PathFromText(note->coverFile).filename()));
    }
    return SealedWithChecksum(file.Take());
}

std::optional<CatalogueNotes> ParseKeptNotes(std::string_view bytes,
                                             const std::filesystem::path& cacheFolder,
                                             const CatalogueVersion& version) {
    if (bytes.size() < kMagic.size() + kChecksumSize) return std::nullopt;
    const std::string_view content = bytes.substr(0, bytes.size() - kChecksumSize);
    if (StartIndexChecksumOf(bytes) != StartIndexChecksum(content)) return std::nullopt;
    BinaryReader in(content);
    if (!in.Expect(kMagic) || in.U32() != kVersion) return std::nullopt;
    if (in.Text() != TextFromPath(cacheFolder)) return std::nullopt;
    CatalogueVersion kept;
    kept.catalogue.size = in.I64();
    kept.catalogue.time = in.I64();
    kept.coversFolder = in.I64();
    if (!in.Ok() || !version.catalogue.Known() || kept != version) return std::nullopt;
    const std::uint32_t count = in.U32();
    // Each note takes at least 44 bytes: a count beyond that fails before any is made.
    if (!in.Ok() || count > in.Left() / 44) return std::nullopt;
    const std::filesystem::path covers = cacheFolder / kCoversFolder;
    CatalogueNotes notes;
    notes.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::u16string id = in.Text();
        auto note = std::make_shared<CatalogueNote>();
        note->title = in.Text();
        note->titleReading = in.Text();
        note->author = in.Text();
        note->authorReading = in.Text();
        const std::u16string cover = in.Text();
        if (!in.Ok() || !IsSafeBookId(id)) return std::nullopt;
        if (!cover.empty()) {
            if (!PlausibleCoverName(cover)) return std::nullopt;
            note->coverFile = TextFromPath(covers / PathFromText(cover));
        }
        if (!notes.emplace(std::move(id), std::move(note)).second) return std::nullopt;
    }
    if (!in.AtEnd()) return std::nullopt;
    return notes;
}

std::optional<CatalogueNotes> ReadKeptNotes(const std::filesystem::path& path,
                                            const std::filesystem::path& cacheFolder,
                                            const CatalogueVersion& version) {
    try {
        SharedInputFile in(path);
        if (!in) return std::nullopt;
        std::string bytes;
        char chunk[1 << 16];
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
            bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (in.bad()) return std::nullopt;
        return ParseKeptNotes(bytes, cacheFolder, version);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}
