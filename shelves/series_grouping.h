#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/book_record.h"

// The books of a list gathered into series, and the texts of a series row.
//
// What makes a series: books whose data are in memory (getted != 0), with the same series
// title and the same author. Cases, decided here and nowhere else:
//
//   books                                            series
//   -----------------------------------------------  ------------------------------------------
//   "X" by 山田太郎 and "X" by 佐藤花子              two series: the author tells them apart
//   "X" by "山田太郎" and by "山田太郎, 佐藤花子"    one series: only the first author named
//                                                    counts ("," or "、" separates authors)
//   "X" by "山田　太郎", "山田 太郎", "山田太郎"     one series: blanks and width (full-width /
//   "X" by "ＡＢＣ" and by "ABC"                     half-width) do not count in the author
//   " X&amp;Y " and "X&Y"                            one series: the title as shown (references
//                                                    decoded, spaces and tabs at the ends cut)
//   "X" and "x", "X" and "Ｘ"                        two series: the title counts as shown
//   volume 0 of "X"                                  in the series like any other volume
//   volume 3 of "X" twice                            both in the series, held once
//   a book of the reading app's catalogue only       alone until its data land: its catalogue
//     (getted == 0)                                  title carries the volume in its text
//   data with an empty series title                  alone
//   "X" hand-edited into "X 外伝"                    leaves "X": the title differs
//
// A series of one book shows as the book's own row.

// What books of one series share. Two books are of one series exactly when both have a key and
// the keys are equal.
struct SeriesKey {
    std::u16string title;   // the series title as shown
    std::u16string author;  // the first author named, without blanks, width folded
    bool operator==(const SeriesKey&) const = default;
};

// The book's key, or nothing when the book cannot join a series.
std::optional<SeriesKey> SeriesKeyOf(const BookRecord& book);

// One series, or one book standing alone.
struct SeriesGroup {
    SeriesKey key;  // empty for a book that cannot join a series
    // In volume order; books of an equal volume in list order. Never empty.
    std::vector<const BookRecord*> books;
    bool IsSeries() const { return books.size() > 1; }
};

// The books of list that have a row (see HasRow) gathered into their series, in the order of
// each group's first book in the list. O(n log n).
std::vector<SeriesGroup> GroupBySeries(const BookRecords& list);

// The distinct volumes the group holds, ascending.
std::vector<std::int32_t> HeldVolumes(const SeriesGroup& group);

// The volumes held as ranges of consecutive volumes with their count, as in "0–5, 7, 9–12 (11冊)".
// A volume held twice counts once.
std::u16string HeldVolumesText(const SeriesGroup& group);

// The volumes from 1 to the greatest volume held that the group lacks. Volumes 0 and below are
// shown among those held but fill no gap.
std::int64_t MissingVolumeCount(const SeriesGroup& group);

// The count of missing volumes for the row, as in "欠け 2冊"; empty when none is missing.
std::u16string MissingCountText(const SeriesGroup& group);

// Every missing volume, as in "欠け 5冊: 6, 8–11", for the tooltip and the accessible
// description; empty when none is missing.
std::u16string MissingVolumesText(const SeriesGroup& group);

// The author as shown (as stored, references not decoded) that most books of the group carry;
// of authors carried equally often, the one of the earliest book in volume order.
const std::u16string& SeriesAuthor(const SeriesGroup& group);

// The greatest download date of the group, the dates compared by their 16-bit units as the
// column sort compares them.
const std::u16string& NewestDownloadDate(const SeriesGroup& group);

// True when any book of the group is new.
bool HasNewBook(const SeriesGroup& group);
