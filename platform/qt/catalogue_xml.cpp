#include "platform/catalogue_xml.h"

#include <QBuffer>
#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <cctype>
#include <memory>
#include <optional>

#include "platform/qt/readable_xml_text.h"

namespace {

using namespace Qt::StringLiterals;

std::u16string Trimmed(const QString& text) { return text.trimmed().toStdU16String(); }

// The encoding named in the XML declaration, in lower case; empty when none is named.
std::string DeclaredEncoding(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (!bytes.starts_with("<?xml")) return {};
    const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos) return {};
    const std::size_t open = declaration.find_first_of("\"'", key);
    if (open == std::string_view::npos) return {};
    const std::size_t close = declaration.find(declaration[open], open + 1);
    if (close == std::string_view::npos) return {};
    std::string name(declaration.substr(open + 1, close - open - 1));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

bool IsSingleByteEncoding(const std::string& name) {
    for (const char* prefix : {"iso-8859", "iso8859", "iso_8859", "latin", "windows-125", "cp125",
                               "us-ascii", "ascii"}) {
        if (name.starts_with(prefix)) return true;
    }
    return false;
}

// The document as text, or nullopt when only the reader's own decoding knows its bytes. The
// reading app declares ISO-8859-1 over UTF-8 at times: bytes that are valid UTF-8 are read as
// UTF-8 then (text given to the reader makes it ignore the declaration). Files that declare
// UTF-8 or nothing are read as UTF-8 too, ill-formed bytes as U+FFFD, so that one bad byte
// spoils a value and not the rest of the file. UTF-16 and UTF-32 are told by their byte-order
// mark or their first "<", other encodings by the declaration where this system knows them.
std::optional<QString> TextOf(std::string_view bytes) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::string declared = DeclaredEncoding(bytes);
    const bool utf8Declared = declared.empty() || declared == "utf-8" || declared == "utf8";
    const bool wideBytes = bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE") ||
                           bytes.substr(0, 4).find('\0') != std::string_view::npos;
    if (wideBytes) {
        const std::optional<QStringConverter::Encoding> wide =
            QStringConverter::encodingForData(view, u'<');
        if (!wide) return std::nullopt;
        QStringDecoder decode(*wide, QStringConverter::Flag::Stateless);
        return decode(view);
    }
    if (utf8Declared || IsSingleByteEncoding(declared)) {
        QStringDecoder toUtf16(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = toUtf16(view);
        if (utf8Declared || !toUtf16.hasError()) return text;
    }
    QStringDecoder named(declared.c_str(), QStringConverter::Flag::Stateless);
    if (!named.isValid()) return std::nullopt;
    return named(view);
}

// Makes the XML declaration at the start of text, if it names an encoding, name UTF-8: the
// text is given to the reader as UTF-8 bytes, whatever the file's bytes were.
void DeclareUtf8(QString& text) {
    if (!text.startsWith("<?xml"_L1)) return;
    const qsizetype end = text.indexOf("?>"_L1);
    const qsizetype key = text.indexOf("encoding"_L1);
    if (end < 0 || key < 0 || key > end) return;
    qsizetype open = key;
    while (open < end && text[open] != u'"' && text[open] != u'\'') ++open;
    if (open == end) return;
    const qsizetype close = text.indexOf(text[open], open + 1);
    if (close < 0 || close > end) return;
    text.replace(open + 1, close - open - 1, "UTF-8"_L1);
}

// Calls take with text as UTF-8, piece by piece, so that no piece holds it whole.
template <typename Take>
void EachUtf8Piece(const QString& text, Take take) {
    QStringEncoder encode(QStringConverter::Utf8);  // keeps a pair cut between two pieces
    constexpr qsizetype kPiece = 1 << 16;
    for (qsizetype at = 0; at < text.size(); at += kPiece) {
        const QByteArray piece = encode(QStringView(text).mid(at, kPiece));
        if (!take(piece)) return;
    }
}

// text as UTF-8, made into room of its exact size: converted whole, it would take room for
// three bytes a character.
QByteArray Utf8Of(const QString& text) {
    qsizetype size = 0;
    for (const QChar c : text)
        size += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
    QByteArray bytes;
    bytes.reserve(size);
    EachUtf8Piece(text, [&bytes](const QByteArray& piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

// True when text as UTF-8 is bytes, told without making it whole.
bool IsUtf8Of(const QString& text, QByteArrayView bytes) {
    qsizetype at = 0;
    bool same = true;
    EachUtf8Piece(text, [&](const QByteArray& piece) {
        same = bytes.sliced(at).startsWith(piece);
        at += piece.size();
        return same;
    });
    return same && at == bytes.size();
}

// A reader over the document, mended where one bad character would fail it whole. It reads
// its bytes block by block: a reader given them whole holds them decoded whole beside them,
// which for a catalogue of 20,000 books is tens of megabytes. The bytes must outlive it.
class DocumentReader {
public:
    explicit DocumentReader(std::string_view bytes) {
        const QByteArray asGiven =
            QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
        std::optional<QString> text = TextOf(bytes);
        if (text) {
            MendXmlText(*text);
            DeclareUtf8(*text);
            // Bytes that need nothing are read where they lie rather than held twice.
            QByteArray utf8 = IsUtf8Of(*text, asGiven) ? asGiven : Utf8Of(*text);
            text.reset();
            buffer_.setData(std::move(utf8));
        } else {
            buffer_.setData(asGiven);
        }
        buffer_.open(QIODevice::ReadOnly);
        reader_.setDevice(&buffer_);
    }
    QXmlStreamReader& Reader() { return reader_; }

private:
    QBuffer buffer_;
    QXmlStreamReader reader_;
};

// The text of the element the reader stands on, child elements skipped.
std::u16string ElementText(QXmlStreamReader& reader) {
    return Trimmed(reader.readElementText(QXmlStreamReader::SkipChildElements));
}

void ReadAuthors(QXmlStreamReader& reader, CatalogueEntry& entry) {
    while (reader.readNextStartElement()) {
        if (reader.name() != "author"_L1) {
            reader.skipCurrentElement();
            continue;
        }
        entry.authorReadings.push_back(
            Trimmed(reader.attributes().value("pronunciation"_L1).toString()));
        entry.authors.push_back(ElementText(reader));
    }
}

void ReadPublishers(QXmlStreamReader& reader, CatalogueEntry& entry) {
    bool first = true;
    while (reader.readNextStartElement()) {
        if (reader.name() == "publisher"_L1 && first) {
            entry.publisher = ElementText(reader);
            first = false;
        } else {
            reader.skipCurrentElement();
        }
    }
}

// Reads the meta_data element the reader stands on, up to its end; false when the file
// failed inside it.
bool ReadEntry(QXmlStreamReader& reader, CatalogueEntry& entry) {
    while (reader.readNextStartElement()) {
        const QStringView name = reader.name();
        if (name == "ASIN"_L1) {
            entry.asin = ElementText(reader);
        } else if (name == "title"_L1) {
            entry.titleReading = Trimmed(reader.attributes().value("pronunciation"_L1).toString());
            entry.title = ElementText(reader);
        } else if (name == "authors"_L1) {
            ReadAuthors(reader, entry);
        } else if (name == "publishers"_L1) {
            ReadPublishers(reader, entry);
        } else if (name == "cde_contenttype"_L1) {
            entry.contentType = ElementText(reader);
        } else {
            reader.skipCurrentElement();
        }
    }
    return !reader.hasError();
}

}  // namespace

CatalogueXml ParseCatalogueXml(std::string_view bytes) {
    CatalogueXml result;
    if (bytes.size() > kMaxCatalogueBytes) return result;
    DocumentReader document(bytes);
    QXmlStreamReader* const reader = &document.Reader();
    // 0 outside the root, 1 inside response, 2 inside its add_update_list.
    int depth = 0;
    while (!reader->atEnd()) {
        const QXmlStreamReader::TokenType token = reader->readNext();
        if (token == QXmlStreamReader::DTD) {
            // Entities declared here could expand without bound: no catalogue has one.
            result.entries.clear();
            return result;
        }
        if (token == QXmlStreamReader::EndElement) {
            // What follows the root's end (NULs, a second write's tail) is no part of it.
            if (--depth == 0) break;
        } else if (token == QXmlStreamReader::StartElement) {
            const QStringView name = reader->name();
            if (depth == 0) {
                if (name != "response"_L1) return result;
                depth = 1;
            } else if (depth == 1 && name == "add_update_list"_L1) {
                depth = 2;
            } else if (depth == 2 && name == "meta_data"_L1) {
                CatalogueEntry entry;
                if (ReadEntry(*reader, entry)) result.entries.push_back(std::move(entry));
            } else {
                reader->skipCurrentElement();
            }
        }
    }
    if (!reader->hasError()) {
        result.end = CatalogueEnd::Whole;
    } else if (reader->error() == QXmlStreamReader::PrematureEndOfDocumentError) {
        result.end = CatalogueEnd::Truncated;
    }
    return result;
}

std::string Md5Hex(std::string_view bytes) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QCryptographicHash::hash(view, QCryptographicHash::Md5).toHex().toStdString();
}
