#include "platform/qt/readable_xml_text.h"

#include <QStringView>

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

bool IsAllowedControl(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r'; }

// A character XML 1.0 allows (as a code point).
bool IsXmlChar(char32_t c) {
    if (c < 0x20) return IsAllowedControl(static_cast<char16_t>(c));
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

void ReplaceBadUnits(QString& text) {
    char16_t* units = reinterpret_cast<char16_t*>(text.data());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = units[i];
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            ++i;
            continue;
        }
        if (!IsXmlChar(c)) units[i] = kReplacement;
    }
}

bool IsAsciiAlnum(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The code point a reference's digits name ("x41" or "65"); 0 when they name none.
char32_t ReferencedPoint(QStringView digits) {
    int base = 10;
    if (digits.startsWith(u'x')) {
        base = 16;
        digits = digits.mid(1);
    }
    if (digits.isEmpty() || digits.size() > 8) return 0;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, base);
    return ok && value <= 0x10FFFF ? static_cast<char32_t>(value) : 0;
}

// Where the section that starts at `at` ends (just past its closing mark), or -1 when `at`
// starts none: inside comments, CDATA sections and processing instructions, "&#" is text.
qsizetype EndOfVerbatimSection(const QString& text, qsizetype at) {
    static const struct {
        const char16_t* open;
        const char16_t* close;
    } kSections[] = {{u"<!--", u"-->"}, {u"<![CDATA[", u"]]>"}, {u"<?", u"?>"}};
    for (const auto& section : kSections) {
        const QStringView open(section.open);
        if (!QStringView(text).mid(at).startsWith(open)) continue;
        const qsizetype close = text.indexOf(QStringView(section.close), at + open.size());
        return close < 0 ? text.size() : close + QStringView(section.close).size();
    }
    return -1;
}

// A reference "&#...;" that is malformed (no ";", digits of the wrong kind, a number too
// large) or names a character XML does not allow becomes U+FFFD.
void ReplaceBadReferences(QString& text) {
    QString mended;
    qsizetype copied = 0;  // the text before this is in mended
    for (qsizetype at = 0; at < text.size();) {
        if (text[at] == u'<') {
            const qsizetype end = EndOfVerbatimSection(text, at);
            at = end < 0 ? at + 1 : end;
            continue;
        }
        if (text[at] != u'&' || at + 1 >= text.size() || text[at + 1] != u'#') {
            ++at;
            continue;
        }
        qsizetype end = at + 2;
        while (end < text.size() && IsAsciiAlnum(text[end])) ++end;
        const bool closed = end < text.size() && text[end] == u';';
        const char32_t point = ReferencedPoint(QStringView(text).mid(at + 2, end - at - 2));
        if (closed) ++end;
        if (closed && IsXmlChar(point)) {
            at = end;
            continue;
        }
        mended += QStringView(text).mid(copied, at - copied);
        mended += QChar(kReplacement);
        copied = at = end;
    }
    if (copied == 0) return;
    mended += QStringView(text).mid(copied);
    text = std::move(mended);
}

}  // namespace

void MendXmlText(QString& text) {
    qsizetype size = text.size();
    while (size > 0 && text[size - 1] == QChar(u'\0')) --size;
    text.truncate(size);
    ReplaceBadUnits(text);
    ReplaceBadReferences(text);
}
