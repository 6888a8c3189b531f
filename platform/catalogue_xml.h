#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The reading app's catalogue file (KindleSyncMetadataCache.xml) read as XML, before any of
// its values is checked: the layers above take these entries and decide what they accept.

// One meta_data element: its direct children, each trimmed of surrounding white space;
// missing ones are empty. An author without a reading has an empty one, so the two lists
// are always of the same length.
struct CatalogueEntry {
    std::u16string asin;
    std::u16string title;
    std::u16string titleReading;  // the title's pronunciation attribute
    std::vector<std::u16string> authors;
    std::vector<std::u16string> authorReadings;
    std::u16string publisher;    // the first publisher
    std::u16string contentType;  // cde_contenttype: EBOK, PDOC, EBSP, ...
};

// How far the file could be read.
enum class CatalogueEnd {
    Whole,      // to the end of the document
    Truncated,  // the document stops early: a file still being written, or cut short
    Unreadable  // not a catalogue this program reads (malformed, a DOCTYPE, too large, ...)
};

struct CatalogueXml {
    std::vector<CatalogueEntry> entries;  // those whose element closed before any fault
    CatalogueEnd end = CatalogueEnd::Unreadable;
};

// Larger files are not read at all: a catalogue of 20,000 books takes about 10 MB.
inline constexpr std::size_t kMaxCatalogueBytes = 64u << 20;

// Reads the catalogue's bytes. Bytes that are valid UTF-8 are read as UTF-8 when the file
// declares no encoding, UTF-8 or a single-byte one (the reading app has been seen to declare
// ISO-8859-1 over UTF-8); ill-formed UTF-8 becomes U+FFFD, and so does a character XML does
// not allow, raw or as a reference. The document ends with its root element: NULs or anything
// else after it are not read. Broken markup still fails the reading, and a file cut short is
// Truncated also when NULs pad it. A DOCTYPE is refused, so no entity is ever expanded.
CatalogueXml ParseCatalogueXml(std::string_view bytes);

// The MD5 of bytes in lower-case hex: the reading app names its cover files so.
std::string Md5Hex(std::string_view bytes);
