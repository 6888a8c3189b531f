#include "ui/search_text.h"

#include <array>
#include <cstddef>

#include "library/html_entities.h"

namespace {

// Katakana and hiragana sit 0x60 apart for the letters both scripts have (ァ..ヶ and the
// iteration marks ヽ ヾ); ヷ..ヺ and the long vowel mark ー have no hiragana of their own.
constexpr char16_t kKanaDistance = u'ァ' - u'ぁ';

bool HasHiragana(char16_t unit) {
    return (unit >= u'ァ' && unit <= u'ヶ') || unit == u'ヽ' || unit == u'ヾ';
}

// Cannot come out of a text field, so a needle cannot straddle two fields.
constexpr char16_t kFieldSeparator = u'\0';

// Full-width ASCII (！..～) and the ideographic space, whose compatibility forms are ASCII.
constexpr char16_t kFullWidthFirst = u'！';
constexpr char16_t kFullWidthLast = u'～';
constexpr char16_t kFullWidthDistance = u'！' - u'!';
constexpr char16_t kIdeographicSpace = u'　';

// Units whose folded form is one unit that composes with no other such unit: ASCII, its
// full-width forms, kana, the common ideographs, the common Japanese punctuation. A text made
// of these alone folds unit by unit, without the general normalisation; most titles are such.
bool FoldsAlone(char16_t unit) {
    if (unit < 0x80) return true;
    if (unit >= kFullWidthFirst && unit <= kFullWidthLast) return true;
    if (unit == kIdeographicSpace) return true;
    if (unit >= u'ぁ' && unit <= u'ゖ') return true;    // hiragana, without the combining marks
    if (unit >= u'ゝ' && unit <= u'ゞ') return true;    // hiragana iteration marks
    if (unit >= u'ァ' && unit <= u'ヺ') return true;    // katakana
    if (unit >= u'・' && unit <= u'ヾ') return true;    // ・ ー ヽ ヾ
    if (unit >= 0x4E00 && unit <= 0x9FFF) return true;  // CJK unified ideographs
    return unit >= u'、' && unit <= u'〟';  // 、 。 々 〆 〇 brackets 〜 〝 〞 〟
}

char16_t FoldUnit(char16_t unit) {
    if (unit >= kFullWidthFirst && unit <= kFullWidthLast) unit -= kFullWidthDistance;
    if (unit == kIdeographicSpace) unit = u' ';
    if (unit >= u'A' && unit <= u'Z') return static_cast<char16_t>(unit - u'A' + u'a');
    if (HasHiragana(unit)) return static_cast<char16_t>(unit - kKanaDistance);
    return unit;
}

// U+FFFF is no character; in the table it marks the units that need the general way.
constexpr char16_t kNeedsGeneralWay = 0xFFFF;

// Each unit's folded form, looked up rather than worked out: a title mixes ASCII, kana and
// ideographs, and a chain of range tests per unit costs more than the rest of a refill.
const std::array<char16_t, 0x10000>& FoldTable() {
    static const std::array<char16_t, 0x10000> table = [] {
        std::array<char16_t, 0x10000> units{};
        for (std::size_t unit = 0; unit < units.size(); ++unit) {
            const auto c = static_cast<char16_t>(unit);
            units[unit] = FoldsAlone(c) ? FoldUnit(c) : kNeedsGeneralWay;
        }
        return units;
    }();
    return table;
}

QString FoldTheGeneralWay(const QString& text) {
    QString folded = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    for (QChar& c : folded)
        if (HasHiragana(c.unicode())) c = QChar(static_cast<char16_t>(c.unicode() - kKanaDistance));
    return folded;
}

// Folds text from position from on, unit by unit; false when a unit needs the general way,
// that part then being half folded and of no further use.
bool FoldInPlace(QString& text, qsizetype from = 0) {
    const std::array<char16_t, 0x10000>& table = FoldTable();
    QChar* const end = text.data() + text.size();
    for (QChar* c = text.data() + from; c != end; ++c) {
        const char16_t unit = table[c->unicode()];
        if (unit == kNeedsGeneralWay) return false;
        *c = QChar(unit);
    }
    return true;
}

// Appends the piece as a person reads it (never longer than the stored text).
void Append(QString& text, const std::u16string& piece) {
    std::u16string scratch;
    const std::u16string& readable = ReadableText(piece, scratch);
    text.append(reinterpret_cast<const QChar*>(readable.data()),
                static_cast<qsizetype>(readable.size()));
}

void AppendJoinedFields(QString& joined, const BookRecord& record) {
    Append(joined, record.title);
    joined += QChar(kFieldSeparator);
    Append(joined, record.headline);
    joined += QChar(kFieldSeparator);
    Append(joined, record.author);
    joined += QChar(kFieldSeparator);
    Append(joined, record.comment);
    // What the reading app's catalogue says, readings included, also once the store's data
    // have landed: a title written in kanji is found by its reading.
    if (const CatalogueNote* note = record.catalogue.get()) {
        for (const std::u16string* piece :
             {&note->title, &note->titleReading, &note->author, &note->authorReading}) {
            joined += QChar(kFieldSeparator);
            Append(joined, *piece);
        }
    }
}

}  // namespace

QString FoldForSearch(const QString& text) {
    QString folded = text;
    return FoldInPlace(folded) ? folded : FoldTheGeneralWay(text);
}

qsizetype SearchTextLength(const BookRecord& record) {
    qsizetype length = static_cast<qsizetype>(record.title.size() + record.headline.size() +
                                              record.author.size() + record.comment.size() + 3);
    if (const CatalogueNote* note = record.catalogue.get())
        length += static_cast<qsizetype>(note->title.size() + note->titleReading.size() +
                                         note->author.size() + note->authorReading.size() + 4);
    return length;
}

void AppendSearchText(QString& text, const BookRecord& record) {
    const qsizetype from = text.size();
    AppendJoinedFields(text, record);
    if (FoldInPlace(text, from)) return;
    text.truncate(from);
    QString joined;
    AppendJoinedFields(joined, record);
    text += FoldTheGeneralWay(joined);
}

QString SearchTextOf(const BookRecord& record) {
    QString text;
    text.reserve(SearchTextLength(record));
    AppendSearchText(text, record);
    return text;
}
