#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What the reading app's catalogue says of one book.
struct CatalogueEntryText {
    std::u16string id;
    std::u16string title;
    std::u16string titleReading;
    std::vector<std::u16string> authors;
    std::vector<std::u16string> authorReadings;  // one per author
    std::u16string publisher;
    std::u16string publicationDate;  // "2019-04-25T00:00:00+0000"
    std::u16string purchaseDate;
};

// Writes a cache folder as the reading app keeps it: KindleSyncMetadataCache.xml with an entry
// per book, and covers/<MD5 of the ID in hex>.jpg.
class CatalogueMaker {
public:
    // Empties cacheFolder and makes it anew.
    explicit CatalogueMaker(std::filesystem::path cacheFolder);
    void Add(const CatalogueEntryText& entry, const std::string& coverJpeg);
    // Writes the catalogue file; returns its size in bytes.
    std::uintmax_t Finish();
    std::uintmax_t CoverBytes() const { return coverBytes_; }

private:
    std::filesystem::path folder_;
    std::string xml_;
    std::uintmax_t coverBytes_ = 0;
};
