#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "fetch/catalogue_notes.h"
#include "fetch/kindle_cache.h"

// A copy of the catalogue's notes kept beside the program, made of one version of the reading
// app's catalogue file and of its covers' folder: a start whose catalogue has not changed since
// shows every book from the copy without parsing the catalogue again. The catalogue stays what
// counts: a copy of another version, another cache folder, or one that fails a check is passed
// over and the catalogue read.

// The versions the notes were read from.
struct CatalogueVersion {
    CatalogueStamp catalogue;        // the catalogue file's
    std::int64_t coversFolder = -1;  // the change time of its covers' folder; -1: none
    bool operator==(const CatalogueVersion&) const = default;
};

// The copy's bytes for notes read from cacheFolder at version.
std::string KeptNotesBytes(const CatalogueNotes& notes, const std::filesystem::path& cacheFolder,
                           const CatalogueVersion& version);

// The notes of a copy, when it is whole, of this program's making and was made of cacheFolder
// at version; every ID safe and every cover a file of the folder's covers.
std::optional<CatalogueNotes> ParseKeptNotes(std::string_view bytes,
                                             const std::filesystem::path& cacheFolder,
                                             const CatalogueVersion& version);

// The copy at path read and checked as ParseKeptNotes does; nothing when missing.
std::optional<CatalogueNotes> ReadKeptNotes(const std::filesystem::path& path,
                                            const std::filesystem::path& cacheFolder,
                                            const CatalogueVersion& version);
