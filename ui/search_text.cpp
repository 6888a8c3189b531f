#include "ui/search_text.h"

namespace {

// Katakana and hiragana sit 0x60 apart for the letters both scripts have (ァ..ヶ and the
// iteration marks ヽ ヾ); ヷ..ヺ and the long vowel mark ー have no hiragana of their own.
constexpr char16_t kKatakanaFirst = u'ァ';
constexpr char16_t kKatakanaLast = u'ヶ';
constexpr char16_t kKatakanaIterationMark = u'ヽ';
constexpr char16_t kKatakanaVoicedIterationMark = u'ヾ';
constexpr char16_t kKanaDistance = u'ァ' - u'ぁ';

// Cannot come out of a text field, so a needle cannot straddle two fields.
constexpr QChar kFieldSeparator = QChar(u'\0');

void FoldKatakana(QString& text) {
    for (QChar& c : text) {
        const char16_t unit = c.unicode();
        if ((unit >= kKatakanaFirst && unit <= kKatakanaLast) ||
            unit == kKatakanaIterationMark || unit == kKatakanaVoicedIterationMark)
            c = QChar(static_cast<char16_t>(unit - kKanaDistance));
    }
}

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

QString FoldForSearch(const QString& text) {
    QString folded = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    FoldKatakana(folded);
    return folded;
}

QString SearchTextOf(const BookRecord& record) {
    QString joined;
    joined.reserve(static_cast<qsizetype>(record.title.size() + record.headline.size() +
                                          record.author.size() + record.comment.size() + 3));
    joined += Q(record.title);
    joined += kFieldSeparator;
    joined += Q(record.headline);
    joined += kFieldSeparator;
    joined += Q(record.author);
    joined += kFieldSeparator;
    joined += Q(record.comment);
    return FoldForSearch(joined);
}
