#pragma once

#include <cstdint>
#include <filesystem>

#include "fetch/kindle_catalogue.h"

// The reading app's cache folder as this program reads it: the catalogue file and the covers
// beside it. Nothing there is ever written.

inline constexpr char kKindleCatalogueFileName[] = "KindleSyncMetadataCache.xml";

// What tells one version of the catalogue file from another: its size and modification time.
// A size of -1 stands for no file (or none that could be looked up).
struct CatalogueStamp {
    std::int64_t size = -1;
    std::int64_t time = 0;  // nanoseconds since 1970, as fine as the system keeps it
    bool Known() const { return size >= 0; }
    bool operator==(const CatalogueStamp&) const = default;
};

// The catalogue file's stamp as it is now, without reading the file: compared with the stamp
// of the last reading, it tells whether the reading app has written the file since.
CatalogueStamp KindleCatalogueStamp(const std::filesystem::path& cacheFolder);

struct KindleCache {
    // Missing when the cache folder has no catalogue file; Unreadable also when the file is
    // larger than kMaxCatalogueBytes (then not read) or cannot be read. Each book carries its
    // cover file.
    KindleCatalogue catalogue;
    // The file's stamp before it was read, so that a file rewritten during the reading shows
    // as changed at the next look; unknown when there is no file.
    CatalogueStamp stamp;
};

// Reads the catalogue file of cacheFolder and finds the books' covers (FindCatalogueCovers).
// Any thread; never throws.
KindleCache ReadKindleCache(const std::filesystem::path& cacheFolder);

// Sets each book's cover file from a single listing of cacheFolder's covers/, whose file names
// (the MD5 of the ID in hex, ".jpg") count in either letter case; entries that are no regular
// file are no covers. Also on its own: the reading app fetches covers after it has written
// the catalogue. Any thread; never throws.
void FindCatalogueCovers(const std::filesystem::path& cacheFolder,
                         std::vector<CatalogueBook>& books);
