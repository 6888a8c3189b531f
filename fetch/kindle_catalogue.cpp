/*
 * Turns the bytes of the reading app's catalogue into a list of bought books and, separately,
 * looks up one book's cover on disk. ReadKindleCatalogue has the bytes parsed into entries,
 * filters them by type and ID, and moves the fields of the rest into its result.
 * CatalogueCoverFile needs no earlier reading, as it works from the folder and the ID alone.
 * Neither keeps state between calls.
 */
#include "fetch/kindle_catalogue.h"

#include <cctype>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "library/text.h"
#include "platform/catalogue_xml.h"

namespace {

// Only bought books (EBOK) are kept. Personal documents (PDOC) have no store page, samples
// (EBSP) are not the book the user owns, and an entry without a type cannot be told apart;
// periodicals and other types are left out too until the program knows their pages.
bool IsBoughtBook(const CatalogueEntry& entry) { return entry.contentType == u"EBOK"; }

KindleCatalogue::Outcome OutcomeOf(CatalogueEnd end) {
    switch (end) {
        case CatalogueEnd::Whole:
            return KindleCatalogue::Outcome::Whole;
        case CatalogueEnd::Truncated:
            return KindleCatalogue::Outcome::Truncated;
        case CatalogueEnd::Unreadable:
            break;
    }
    return KindleCatalogue::Outcome::Unreadable;
}

}  // namespace

KindleCatalogue ReadKindleCatalogue(std::string_view bytes) {
    CatalogueXml xml = ParseCatalogueXml(bytes);
    KindleCatalogue catalogue;
    catalogue.outcome = OutcomeOf(xml.end);
    std::unordered_map<std::u16string, std::size_t> placeOfId;
    for (CatalogueEntry& entry : xml.entries) {
        if (!IsBoughtBook(entry)) continue;
        std::optional<BookId> id = BookId::From(entry.asin);
        if (!id) continue;
        CatalogueBook book{std::move(*id),
                           std::move(entry.title),
                           std::move(entry.titleReading),
                           std::move(entry.authors),
                           std::move(entry.authorReadings),
                           std::move(entry.publisher),
                           std::move(entry.contentType),
                           {}};
        // The size is read before push_back, so it is the index the new book gets; it stays right
        // because books are never removed or reordered here.
        const auto [place, isNew] = placeOfId.try_emplace(book.ID.Text(), catalogue.books.size());
        if (isNew) {
            catalogue.books.push_back(std::move(book));
        } else {
            // The whole book is replaced, not merged: for IDs A, B, A the second A lands at index
            // 0, giving A, B.
            catalogue.books[place->second] = std::move(book);
        }
    }
    return catalogue;
}

std::filesystem::path CatalogueCoverFile(const std::filesystem::path& cacheFolder,
                                         const BookId& id) {
    std::string asin;
    WideToUtf8(id.Text(), asin);
    std::string name = Md5Hex(asin);
    const std::filesystem::path covers = cacheFolder / "covers";
    for (bool upper : {false, true}) {
        if (upper) {
            // Only the hex digits change case; ".jpg" is added afterwards and stays lower case.
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        std::filesystem::path file = covers / (name + ".jpg");
        // With an error code, a missing covers folder counts as no file instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) return file;
    }
    return {};
}
