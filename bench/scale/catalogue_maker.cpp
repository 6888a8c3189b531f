/*
 * Builds the catalogue as one XML text in memory, while the covers go to disk one by one as books
 * are added. The constructor wipes the folder and starts the text with the head of the document,
 * Add appends one entry, and Finish closes the list and writes the file. Call Finish once, after
 * the last Add, since each call appends the closing tags again.
 */
#include "bench/scale/catalogue_maker.h"

#include "fetch/kindle_cache.h"
#include "platform/catalogue_xml.h"
#include "tests/support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// The text of an element or an attribute in double quotes.
std::string Escaped(const std::u16string& text) {
    std::string out;
    // Going byte by byte works because UTF-8 uses no ASCII byte inside a longer character, so
    // kanji pass through the default branch unchanged.
    for (const char c : Utf8(text)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

CatalogueMaker::CatalogueMaker(fs::path cacheFolder) : folder_(std::move(cacheFolder)) {
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "covers");
    xml_ =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response>\n"
        "  <sync_time>2026-12-01T09:30:00+0000;softwareVersion:1.40.0;SE:F;SC:F;</sync_time>\n"
        "  <cache_metadata><version>1</version></cache_metadata>\n"
        "  <add_update_list>\n";
}

void CatalogueMaker::Add(const CatalogueEntryText& entry, const std::string& coverJpeg) {
    // One line an entry, with no indentation inside it: about 640 bytes.
    xml_ += "<meta_data><ASIN>" + Escaped(entry.id) + "</ASIN><title pronunciation=\"" +
            Escaped(entry.titleReading) + "\">" + Escaped(entry.title) + "</title><authors>";
    // The readings are looked up by the author's place, so authorReadings must be at least as long
    // as authors.
    for (std::size_t i = 0; i < entry.authors.size(); ++i)
        xml_ += "<author pronunciation=\"" + Escaped(entry.authorReadings[i]) + "\">" +
                Escaped(entry.authors[i]) + "</author>";
    xml_ += "</authors><publishers><publisher>" + Escaped(entry.publisher) +
            "</publisher></publishers><publication_date>" + Escaped(entry.publicationDate) +
            "</publication_date><purchase_date>" + Escaped(entry.purchaseDate) +
            "</purchase_date><textbook_type/><cde_contenttype>EBOK</cde_contenttype>"
            "<content_type>application/x-mobipocket-ebook</content_type>"
            "<origins><origin><type>Purchase</type></origin></origins></meta_data>\n";
    // The file name is hashed from the plain ID in UTF-8, not from the escaped text in the XML.
    WriteBytes(folder_ / "covers" / (Md5Hex(Utf8(entry.id)) + ".jpg"), coverJpeg);
    coverBytes_ += coverJpeg.size();
}

std::uintmax_t CatalogueMaker::Finish() {
    xml_ += "  </add_update_list>\n</response>\n";
    WriteBytes(folder_ / kKindleCatalogueFileName, xml_);
    return xml_.size();
}
