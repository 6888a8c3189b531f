#include "shelves/series_grouping.h"

#include <QString>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "library/html_entities.h"
#include "library/text.h"

namespace {

// The author's text as compared: references decoded, full-width and half-width forms made one
// (NFKC turns "ＡＢＣ" into "ABC", "ｱ" into "ア" and the ideographic space into a space),
// blanks taken out, and only the first author named kept: the volumes of one series often
// name a second author (an illustrator, a translator) on some volumes only.
std::u16string ComparedAuthor(const std::u16string& shown) {
    std::u16string scratch;
    const std::u16string& readable = ReadableText(shown, scratch);
    const QString folded =
        QString::fromStdU16String(readable).normalized(QString::NormalizationForm_KC);
    std::u16string first;
    for (const QChar unit : folded) {
        if (unit.isSpace()) continue;
        // "，" and "､" are "," and "、" once folded.
        if (unit == u',' || unit == u'、') {
            if (!first.empty()) break;
            continue;  // nothing named before it
        }
        first += unit.unicode();
    }
    return first;
}

// Author texts repeat over the volumes of a series: each distinct one is folded once.
class AuthorFolds {
public:
    const std::u16string& Of(const std::u16string& shown) {
        const auto found = folds_.find(shown);
        if (found != folds_.end()) return found->second;
        return folds_.emplace(shown, ComparedAuthor(shown)).first->second;
    }

private:
    std::unordered_map<std::u16string_view, std::u16string> folds_;  // views into the records
};

std::optional<SeriesKey> KeyOf(const BookRecord& book, AuthorFolds& authors) {
    // Without data a book shows the catalogue's title, which names the volume as well: the
    // book stays alone until its data land.
    if (book.getted == 0) return std::nullopt;
    SeriesKey key{ReadableCopy(book.title), {}};
    TrimBlanks(key.title);
    if (key.title.empty()) return std::nullopt;
    key.author = authors.Of(ShownAuthor(book));
    return key;
}

struct SeriesKeyHash {
    std::size_t operator()(const SeriesKey& key) const {
        const std::hash<std::u16string> hash;
        return hash(key.title) * 31 + hash(key.author);
    }
};

// Appends "a–b" for a run of volumes, "a" for one volume.
void AppendRun(std::u16string& text, std::int64_t first, std::int64_t last) {
    if (!text.empty()) text += u", ";
    text += IntToText(static_cast<std::int32_t>(first));
    if (last != first) text += u"\u2013" + IntToText(static_cast<std::int32_t>(last));
}

// The volumes from 1 up to the greatest held that are not held, as runs (first, last).
template <typename Visit>
void ForEachMissingRun(const std::vector<std::int32_t>& held, Visit visit) {
    std::int64_t previous = 0;
    for (const std::int32_t volume : held) {
        if (volume <= previous) continue;  // volumes 0 and below
        if (volume > previous + 1) visit(previous + 1, static_cast<std::int64_t>(volume) - 1);
        previous = volume;
    }
}

// Counts fit an int32: volume numbers do, and a volume held twice counts once.
std::u16string CountText(std::int64_t count) {
    return IntToText(static_cast<std::int32_t>(count)) + u"冊";
}

}  // namespace

std::optional<SeriesKey> SeriesKeyOf(const BookRecord& book) {
    AuthorFolds authors;
    return KeyOf(book, authors);
}

std::vector<SeriesGroup> GroupBySeries(const BookRecords& list) {
    std::vector<SeriesGroup> groups;
    std::unordered_map<SeriesKey, std::size_t, SeriesKeyHash> groupOf;
    AuthorFolds authors;
    for (const BookRecord& book : list) {
        if (!HasRow(book)) continue;
        std::optional<SeriesKey> key = KeyOf(book, authors);
        if (!key) {
            groups.push_back({{}, {&book}});
            continue;
        }
        const auto [found, added] = groupOf.try_emplace(std::move(*key), groups.size());
        if (added) {
            groups.push_back({found->first, {}});
        }
        groups[found->second].books.push_back(&book);
    }
    for (SeriesGroup& group : groups) {
        std::stable_sort(
            group.books.begin(), group.books.end(),
            [](const BookRecord* a, const BookRecord* b) { return a->number < b->number; });
    }
    return groups;
}

std::vector<std::int32_t> HeldVolumes(const SeriesGroup& group) {
    std::vector<std::int32_t> held;
    held.reserve(group.books.size());
    for (const BookRecord* book : group.books) {
        if (held.empty() || held.back() != book->number) held.push_back(book->number);
    }
    return held;
}

std::u16string HeldVolumesText(const SeriesGroup& group) {
    const std::vector<std::int32_t> held = HeldVolumes(group);
    std::u16string text;
    for (std::size_t start = 0; start < held.size();) {
        std::size_t end = start + 1;
        while (end < held.size() && static_cast<std::int64_t>(held[end]) == held[end - 1] + 1LL) {
            ++end;
        }
        AppendRun(text, held[start], held[end - 1]);
        start = end;
    }
    return text + u" (" + CountText(static_cast<std::int64_t>(held.size())) + u")";
}

std::int64_t MissingVolumeCount(const SeriesGroup& group) {
    std::int64_t count = 0;
    ForEachMissingRun(HeldVolumes(group), [&count](std::int64_t first, std::int64_t last) {
        count += last - first + 1;
    });
    return count;
}

std::u16string MissingCountText(const SeriesGroup& group) {
    const std::int64_t count = MissingVolumeCount(group);
    return count == 0 ? std::u16string() : u"欠け " + CountText(count);
}

std::u16string MissingVolumesText(const SeriesGroup& group) {
    std::int64_t count = 0;
    std::u16string runs;
    ForEachMissingRun(HeldVolumes(group), [&](std::int64_t first, std::int64_t last) {
        count += last - first + 1;
        AppendRun(runs, first, last);
    });
    return count == 0 ? std::u16string() : u"欠け " + CountText(count) + u": " + runs;
}

const std::u16string& SeriesAuthor(const SeriesGroup& group) {
    std::unordered_map<std::u16string_view, int> counts;
    int most = 0;
    for (const BookRecord* book : group.books) most = std::max(most, ++counts[ShownAuthor(*book)]);
    // In volume order: the first one carried most often is the earliest of a tie.
    for (const BookRecord* book : group.books) {
        if (counts[ShownAuthor(*book)] == most) return ShownAuthor(*book);
    }
    return ShownAuthor(*group.books.front());  // never reached: a group has a book
}

const std::u16string& NewestDownloadDate(const SeriesGroup& group) {
    const std::u16string* newest = &group.books.front()->downloaddate;
    for (const BookRecord* book : group.books) {
        if (*newest < book->downloaddate) newest = &book->downloaddate;
    }
    return *newest;
}

bool HasNewBook(const SeriesGroup& group) {
    return std::any_of(group.books.begin(), group.books.end(),
                       [](const BookRecord* book) { return book->isnew != 0; });
}
