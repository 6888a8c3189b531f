/*
 * Generates made-up book libraries on disk for benchmarks and reuses them between runs.
 * MakeScaleLibrary and MakeCatalogueLibrary first look for a marker file in the root; if it is
 * there, they read the shelf count from it and only refresh what a benchmark may have changed.
 * Otherwise they delete the root, let MakeLibrary write the books, covers and shelves, and write
 * the marker last, so that an interrupted run is made again. Random choices come from generators
 * seeded with the book count and passed by reference, so adding, removing or moving a draw changes
 * everything generated after it.
 */
#include "bench/scale/library_maker.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/scale/catalogue_maker.h"
#include "fetch/book_data_file.h"
#include "library/book_record.h"
#include "library/paths.h"
#include "library/shelf_data_file.h"
#include "library/text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scripted_prompter.h"

namespace fs = std::filesystem;

namespace {

// Bumped whenever what the maker writes changes, so that old libraries are made again.
constexpr int kMakerVersion = 5;
constexpr int kShelfCount = 50;
constexpr int kCoverWidth = 240;
constexpr int kCoverHeight = 346;
// Kept for the one book that AddUnfetchedBook adds. It fits the pattern of the generated IDs, so
// NewId has to rule it out by name.
const char16_t kUnfetchedId[] = u"B0UNFETCH1";

using Random = std::mt19937;

// Both ends are included: Between(random, 0, 9) has ten outcomes. The standard leaves the
// distribution's method to the library, so the same seed may give other values under another
// standard library.
int Between(Random& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// The array's length is taken from its type, so a table can grow without a change here, though
// that shifts what a given seed produces.
template <typename T, std::size_t N>
const T& Pick(Random& random, const T (&items)[N]) {
    return items[Between(random, 0, static_cast<int>(N) - 1)];
}

// Store-like identifiers: "B0" and eight capitals or digits, all different.
std::u16string NewId(Random& random, std::set<std::u16string>& used) {
    static const char16_t kAlphabet[] = u"0123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    for (;;) {
        std::u16string id = u"B0";
        for (int i = 0; i < 8; ++i) id += kAlphabet[Between(random, 0, 33)];
        // insert reports whether the ID was new; a repeated one is thrown away and drawn again.
        if (id != kUnfetchedId && used.insert(id).second) return id;
    }
}

// A piece of a generated title or name, with its reading as the reading app spells it.
struct Word {
    const char16_t* text;
    const char16_t* reading;
};

const Word kOpenings[] = {{u"星降る街の", u"ホシフルマチノ"},
                          {u"黄昏の", u"タソガレノ"},
                          {u"ひだまり", u"ヒダマリ"},
                          {u"銀河鉄道と", u"ギンガテツドウト"},
                          {u"最果ての", u"サイハテノ"},
                          {u"真夜中の", u"マヨナカノ"},
                          {u"異世界", u"イセカイ"},
                          {u"放課後の", u"ホウカゴノ"},
                          {u"月影の", u"ツキカゲノ"},
                          {u"はじめての", u"ハジメテノ"},
                          {u"とある", u"トアル"},
                          {u"転生したら", u"テンセイシタラ"}};
const Word kMiddles[] = {{u"図書館", u"トショカン"},
                         {u"魔法使い", u"マホウツカイ"},
                         {u"探偵", u"タンテイ"},
                         {u"喫茶店", u"キッサテン"},
                         {u"騎士団", u"キシダン"},
                         {u"料理人", u"リョウリニン"},
                         {u"錬金術師", u"レンキンジュツシ"},
                         {u"古書店", u"コショテン"},
                         {u"スライム", u"スライム"},
                         {u"お嬢様", u"オジョウサマ"},
                         {u"竜", u"リュウ"},
                         {u"旅人", u"タビビト"}};
// Two of the nine endings are empty, so about two titles in nine stop after the middle word.
const Word kEndings[] = {{u"", u""},
                         {u"", u""},
                         {u"物語", u"モノガタリ"},
                         {u"の日常", u"ノニチジョウ"},
                         {u"は眠らない", u"ハネムラナイ"},
                         {u"と七つの約束", u"トナナツノヤクソク"},
                         {u"のおしごと", u"ノオシゴト"},
                         {u"ですが、なにか？", u"デスガナニカ"},
                         {u"〜辺境でのんびり暮らします〜", u"ヘンキョウデノンビリクラシマス"}};
const Word kFamilies[] = {{u"春野", u"ハルノ"},   {u"青木", u"アオキ"},
                          {u"港", u"ミナト"},     {u"白石", u"シライシ"},
                          {u"藤原", u"フジワラ"}, {u"桜井", u"サクライ"},
                          {u"高瀬", u"タカセ"},   {u"水無月", u"ミナヅキ"},
                          {u"黒川", u"クロカワ"}, {u"神楽坂", u"カグラザカ"}};
const Word kGivens[] = {{u"ことり", u"コトリ"}, {u"透", u"トオル"},   {u"さやか", u"サヤカ"},
                        {u"悠", u"ユウ"},       {u"千尋", u"チヒロ"}, {u"蓮", u"レン"},
                        {u"あかね", u"アカネ"}, {u"朔", u"サク"},     {u"みのり", u"ミノリ"},
                        {u"大和", u"ヤマト"}};
const char16_t* const kLabels[] = {u"架空コミックス", u"星々文庫", u"月光ノベルズ", u"ひだまりKC"};
const char16_t* const kCommentLines[] = {u"続きが気になる",   u"五巻から面白くなる",
                                         u"アニメ化",         u"途中まで読んだ",
                                         u"紙でも持っている", u"友人から勧められた"};

// What the volumes of one series share. authors and authorReadings run in parallel, and AddAuthor
// appends to both together; the catalogue entry relies on that.
struct Series {
    std::u16string title;
    std::u16string titleReading;
    std::vector<std::u16string> authors;
    std::vector<std::u16string> authorReadings;
    std::u16string label;
    int volumes = 1;
    // The store's author text: the names joined by ", ".
    std::u16string Author() const {
        std::u16string text;
        // The separator goes in front of each name but the first, so a single author has no comma.
        for (const std::u16string& name : authors) text += (text.empty() ? u"" : u", ") + name;
        return text;
    }
};

void AddAuthor(Random& random, Series& series) {
    const Word& family = Pick(random, kFamilies);
    const Word& given = Pick(random, kGivens);
    series.authors.push_back(std::u16string(family.text) + u" " + given.text);
    series.authorReadings.push_back(std::u16string(family.reading) + u" " + given.reading);
}

// One to three authors: a second in one series of six, a third in one of four of those.
Series NewSeries(Random& random) {
    Series series;
    // One loop can walk both tables only because they have the same length, 12: the length is part
    // of the pointer's type, so growing just one of them stops this from compiling. kEndings has
    // nine entries and is picked from separately.
    for (const auto* words : {&kOpenings, &kMiddles}) {
        const Word& word = Pick(random, *words);
        series.title += word.text;
        series.titleReading += word.reading;
    }
    const Word& ending = Pick(random, kEndings);
    series.title += ending.text;
    series.titleReading += ending.reading;
    // One series in ten is marked as a new edition, in the title and in the reading alike.
    if (Between(random, 0, 9) == 0) {
        series.title += u" 新装版";
        series.titleReading += u" シンソウバン";
    }
    AddAuthor(random, series);
    if (Between(random, 0, 5) == 0) {
        AddAuthor(random, series);
        if (Between(random, 0, 3) == 0) AddAuthor(random, series);
    }
    series.label = Pick(random, kLabels);
    const int kind = Between(random, 0, 9);
    // Three series in ten have one volume, five have 2 to 10 and two have 11 to 40. That averages
    // 0.3 × 1 + 0.5 × 6 + 0.2 × 25.5 = 8.4 volumes, so 20,000 books come from roughly 2,400
    // series.
    series.volumes = kind < 3 ? 1 : kind < 8 ? Between(random, 2, 10) : Between(random, 11, 40);
    return series;
}

// Of twenty outcomes, 17 give no comment, one gives a single line, and two give two to four lines
// joined by CR LF.
std::u16string Comment(Random& random) {
    const int kind = Between(random, 0, 19);
    if (kind < 17) return {};
    std::u16string text = Pick(random, kCommentLines);
    if (kind == 17) return text;
    for (int line = Between(random, 1, 3); line > 0; --line)
        text += u"\r\n" + std::u16string(Pick(random, kCommentLines));
    return text;
}

// A cover as the image host sends one: 240 x 346, a picture of shapes over a gradient with
// the title on it, and grain whose strength varies per book so that files run 15-40 KB.
std::string CoverJpeg(Random& random, const std::u16string& title, int volume) {
    // RGB32 stores each pixel as one 32-bit QRgb, which the cast in the grain loop depends on.
    QImage image(kCoverWidth, kCoverHeight, QImage::Format_RGB32);
    {
        // The block ends the painter before the loop below writes to the pixels directly.
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, Between(random, 0, kCoverWidth), kCoverHeight);
        gradient.setColorAt(0, QColor::fromHsv(Between(random, 0, 359), Between(random, 40, 200),
                                               Between(random, 120, 255)));
        gradient.setColorAt(1, QColor::fromHsv(Between(random, 0, 359), Between(random, 40, 200),
                                               Between(random, 40, 200)));
        painter.fillRect(image.rect(), gradient);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int shape = Between(random, 4, 14); shape > 0; --shape) {
            painter.setBrush(QColor::fromHsv(Between(random, 0, 359), Between(random, 60, 255),
                                             Between(random, 60, 255), Between(random, 90, 230)));
            painter.setPen(Qt::NoPen);
            // Boxes may start up to 40 pixels outside the left and top edges or run past the
            // others; the painter clips them.
            const QRect box(Between(random, -40, kCoverWidth), Between(random, -40, kCoverHeight),
                            Between(random, 20, 160), Between(random, 20, 200));
            if (shape % 2 == 0)
                painter.drawEllipse(box);
            else
                painter.drawRect(box);
        }
        // The shapes were drawn with no pen, and text is drawn with the pen, so without this line
        // the title and number would not appear.
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(18);
        painter.setFont(font);
        painter.drawText(QRect(12, 20, kCoverWidth - 24, 120), Qt::TextWordWrap,
                         QString::fromStdU16String(title));
        font.setPixelSize(40);
        painter.setFont(font);
        painter.drawText(QRect(0, kCoverHeight - 70, kCoverWidth - 16, 60), Qt::AlignRight,
                         QString::number(volume));
    }
    // JPEG compresses noise badly, so the strength of the grain is what mainly spreads the file
    // sizes.
    const int grain = Between(random, 12, 40);
    for (int y = 0; y < kCoverHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kCoverWidth; ++x) {
            // One offset serves all three channels, so the grain changes brightness rather than
            // colour. The clamp keeps the sums within a byte: 250 + 20 becomes 255 instead of
            // wrapping.
            const int d = Between(random, -grain, grain);
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + d, 0, 255), std::clamp(qGreen(p) + d, 0, 255),
                           std::clamp(qBlue(p) + d, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes.toStdString();
}

void WriteSettings(const ScaleLibrary& library) {
    WriteBytes(library.program / "tomeshel.ini",
               Utf16Le(u"x = 0\r\ny = 0\r\nwidth = 1280\r\nheight = 960\r\ncontent-path = " +
                       library.content.u16string() + u"\r\n"));
}

// 50 shelves of varied size holding about as many books as the library, some books on two
// shelves, each shelf in an order of its own.
ShelfRecords MakeShelves(Random& random, const std::vector<BookRecord>& books) {
    ShelfRecords shelves;
    // All the weights are drawn before any book is placed, because the distribution needs the
    // whole list. A shelf of weight 20 gets about twenty times the books of one of weight 1.
    std::vector<int> weights;
    for (int s = 0; s < kShelfCount; ++s) {
        ShelfRecord& shelf = shelves.emplace_back();
        shelf.name = u"本棚" + IntToText(s + 1) + (s % 3 == 0 ? u" 読みかけ" : u"");
        weights.push_back(Between(random, 1, 20));
    }
    std::discrete_distribution<int> which(weights.begin(), weights.end());
    // Holds pointers into books, which must not change until the records are copied into the
    // shelves below.
    std::vector<std::vector<const BookRecord*>> placed(kShelfCount);
    for (const BookRecord& book : books) {
        // One book in ten is left out, eight are placed once and one is placed twice. For 1,000
        // books that is 800 + 2 × 100 = 1,000 places, which is why the total stays near the
        // library's size.
        const int copies = Between(random, 0, 9);  // 0: on no shelf; 9: on two
        if (copies == 0) continue;
        placed[which(random)].push_back(&book);
        if (copies == 9) placed[which(random)].push_back(&book);
    }
    int s = 0;
    for (ShelfRecord& shelf : shelves) {
        std::shuffle(placed[s].begin(), placed[s].end(), random);
        for (const BookRecord* book : placed[s]) shelf.books.push_back(*book);
        ++s;
    }
    return shelves;
}

// Counts places, not different books: a book on two shelves counts twice. This is the number kept
// in the marker file.
int CountShelfBooks(const ShelfRecords& shelves) {
    int count = 0;
    for (const ShelfRecord& shelf : shelves) count += static_cast<int>(shelf.books.size());
    return count;
}

// Where a library of the layout is, and whether it is there whole.
ScaleLibrary LibraryAt(const fs::path& root, const fs::path& content, int books) {
    ScaleLibrary library;
    library.root = root;
    library.program = root / "program";
    library.content = content;
    library.books = books;
    // shelfBooks isn't set here; the callers fill it from the marker or through MakeLibrary.
    library.shelves = kShelfCount;
    return library;
}

// The version is part of the name, as in "complete-5", so after a bump the old marker is no longer
// found. The marker lies in the root and goes when the root is deleted.
fs::path DoneMarker(const ScaleLibrary& library) {
    return library.root / ("complete-" + std::to_string(kMakerVersion));
}

// The same for a library with the catalogue, whose writing has a version of its own.
fs::path CatalogueDoneMarker(const ScaleLibrary& library) {
    constexpr int kCatalogueVersion = 2;
    // Gives "complete-5-catalogue-2": raising either version makes the catalogue library again.
    return DoneMarker(library).string() + "-catalogue-" + std::to_string(kCatalogueVersion);
}

// What a fetch measurement may have left behind goes.
void RemoveUnfetchedBook(const ScaleLibrary& library) {
    // With an error code passed in, the removals don't throw, and the code is never looked at.
    std::error_code ignored;
    fs::remove_all(library.content / (fs::path(kUnfetchedId).string() + "_EBOK"), ignored);
    fs::remove_all(library.program / "data" / fs::path(kUnfetchedId), ignored);
    fs::remove(library.program / "thumb" / (fs::path(kUnfetchedId).string() + ".jpg"), ignored);
}

// "2025-03-04T21:10:11+0000", as the catalogue writes dates.
std::u16string CatalogueDate(Random& random, int fromYear, int toYear) {
    char text[32];
    // Days stop at 28 so that the date exists in any month, February included.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d+0000",
                  Between(random, fromYear, toYear), Between(random, 1, 12), Between(random, 1, 28),
                  Between(random, 0, 23), Between(random, 0, 59), Between(random, 0, 59));
    // Widening char by char is enough because the text is pure ASCII.
    return std::u16string(text, text + std::strlen(text));
}

void Announce(const ScaleLibrary& library) {
    std::printf("making a library of %d books in %s ...\n", library.books, library.root.c_str());
    // Making a large library takes long; without the flush the line could sit in the buffer until
    // the work is over.
    std::fflush(stdout);
}

// Makes the library's books (the same ones for the same count, whatever the layout), with the
// catalogue and its covers when one is given, in an emptied root.
void MakeLibrary(ScaleLibrary& library, CatalogueMaker* catalogue) {
    fs::create_directories(library.program / "data");
    fs::create_directories(library.program / "thumb");
    fs::create_directories(library.content);
    // WriteBookDataFile below is given a record and no path, so the program folder is set
    // beforehand. The override is global and is cleared again at the end of this function.
    OverrideProgramFolder(library.program.u16string());

    const int books = library.books;
    Random random(20261216u + static_cast<unsigned>(books));
    // The catalogue's dates have a generator of their own, so drawing them leaves the main
    // sequence untouched. Taking them from random would give the catalogue library other books
    // than the plain one of the same size.
    Random catalogueRandom(20261217u + static_cast<unsigned>(books));
    std::set<std::u16string> used;
    std::vector<BookRecord> records;
    records.reserve(static_cast<std::size_t>(books));
    long long coverBytes = 0;
    std::size_t smallest = SIZE_MAX, largest = 0;
    while (static_cast<int>(records.size()) < books) {
        const Series series = NewSeries(random);
        // The count is tested here as well, so the last series is cut off at the exact number:
        // with 3 books still to make, a series of 8 stops at volume 3.
        for (int volume = 1; volume <= series.volumes && static_cast<int>(records.size()) < books;
             ++volume) {
            BookRecord& book = records.emplace_back();
            book.ID = NewId(random, used);
            book.title = series.title;
            book.number = volume;
            book.author = series.Author();
            book.headline = series.title + u" " + IntToText(volume) + u" (" + series.label +
                            u") | " + book.author + u" | 本 | 通販 | Amazon";
            book.thumburl = u"https://m.media-amazon.com/images/I/" + book.ID + u"._SY346_.jpg";
            book.comment = Comment(random);
            book.getted = 1;

            const fs::path idPath(book.ID);
            // create_directory makes one level only and relies on the parents created at the top.
            fs::create_directory(library.content / (idPath.string() + "_EBOK"));
            fs::create_directory(library.program / "data" / idPath);
            WriteBookDataFile(book);
            const std::string cover = CoverJpeg(random, book.title, volume);
            coverBytes += static_cast<long long>(cover.size());
            // smallest starts at the largest possible value, so the first cover replaces it.
            smallest = std::min(smallest, cover.size());
            largest = std::max(largest, cover.size());
            WriteBytes(library.program / "thumb" / (idPath.string() + ".jpg"), cover);
            // Set after WriteBookDataFile, so the date was not in the record handed to that call
            // but is in the copies that go on the shelves. Minutes and seconds start at 10 so that
            // they have two digits without padding.
            book.downloaddate = u"2025/" + IntToText(Between(random, 1, 12)) + u"/" +
                                IntToText(Between(random, 1, 28)) + u" 21:" +
                                IntToText(Between(random, 10, 59)) + u":" +
                                IntToText(Between(random, 10, 59));
            if (catalogue != nullptr) {
                // The reading app's title carries the volume and the label.
                CatalogueEntryText entry;
                entry.id = book.ID;
                entry.title = series.title + u" " + IntToText(volume) + u" (" + series.label + u")";
                entry.titleReading = series.titleReading + u" " + IntToText(volume);
                entry.authors = series.authors;
                entry.authorReadings = series.authorReadings;
                entry.publisher = series.label;
                entry.publicationDate = CatalogueDate(catalogueRandom, 2005, 2025);
                entry.purchaseDate = CatalogueDate(catalogueRandom, 2015, 2026);
                // The same JPEG bytes serve as the program's thumbnail and as the catalogue's
                // cover.
                catalogue->Add(entry, cover);
            }
        }
    }

    // Comes after the loop because the shelves copy finished records, dates included.
    const ShelfRecords shelves = MakeShelves(random, records);
    ScriptedPrompter prompter;
    SaveShelfData((library.program / "tomeshel.dat").u16string(), shelves, prompter);
    library.shelfBooks = CountShelfBooks(shelves);
    WriteSettings(library);
    OverrideProgramFolder(u"");
    std::printf("  covers %.1f KB on average (%.1f to %.1f KB), %d books on %d shelves\n",
                coverBytes / 1024.0 / books, smallest / 1024.0, largest / 1024.0,
                library.shelfBooks, kShelfCount);
}

// The program folder of a user who has not started the program on the library yet: the
// settings alone.
void ResetNewUserFolder(const ScaleLibrary& library) {
    std::error_code ignored;
    fs::create_directories(library.program, ignored);
    // Whatever the program may have saved in an earlier run goes, while the content folder is left
    // alone.
    for (const char* written : {"data", "thumb", "tomeshel.dat", "tomeshel.idx", "tomeshel.cat"})
        fs::remove_all(library.program / written, ignored);
    WriteSettings(library);
}

}  // namespace

// Everything under root is deleted when no current marker is found, so root must be a folder used
// for nothing else.
ScaleLibrary MakeScaleLibrary(const fs::path& root, int books) {
    ScaleLibrary library = LibraryAt(root, root / "content", books);
    // Runs before the marker is looked at, so a reused library also goes back to its exact number
    // of books.
    RemoveUnfetchedBook(library);
    if (fs::exists(DoneMarker(library))) {
        library.shelfBooks = std::atoi(ReadBytes(DoneMarker(library)).c_str());
        WriteSettings(library);  // the shelf file may have been rewritten; the settings too
        return library;
    }
    Announce(library);
    fs::remove_all(root);
    MakeLibrary(library, nullptr);
    // Written only once all else is on disk. It holds the number of shelf places, which a later
    // run reads back instead of counting.
    WriteBytes(DoneMarker(library), std::to_string(library.shelfBooks));
    return library;
}

// Returns two views of one set of books: fetched has a filled program folder, and unfetched has
// one with settings alone. They share the root, the content folder and the catalogue's cache. As
// in MakeScaleLibrary, the root is deleted when its marker is absent.
CatalogueLibrary MakeCatalogueLibrary(const fs::path& root, int books) {
    const fs::path user = root / "prefix" / "drive_c" / "users" / "bench";
    CatalogueLibrary made;
    made.cacheFolder = user / "AppData" / "Local" / "Amazon" / "Kindle" / "Cache";
    made.fetched = LibraryAt(root, user / "Documents" / "My Kindle Content", books);
    made.fetched.program = root / "fetched";
    // Copied before shelfBooks is known, so the count of the filled library doesn't carry over to
    // the one without shelves.
    made.unfetched = made.fetched;
    made.unfetched.program = root / "new";
    made.unfetched.shelves = 0;

    RemoveUnfetchedBook(made.fetched);
    if (fs::exists(CatalogueDoneMarker(made.fetched))) {
        made.fetched.shelfBooks = std::atoi(ReadBytes(CatalogueDoneMarker(made.fetched)).c_str());
        WriteSettings(made.fetched);
    } else {
        Announce(made.fetched);
        fs::remove_all(root);
        // Has to follow remove_all(root): the constructor creates the cache folder inside the
        // root, and the covers are written there while MakeLibrary runs.
        CatalogueMaker catalogue(made.cacheFolder);
        MakeLibrary(made.fetched, &catalogue);
        // Called after MakeLibrary has added the last entry, and before the marker, which vouches
        // for the catalogue file too.
        const std::uintmax_t size = catalogue.Finish();
        std::printf("  catalogue %.1f MB, its covers %.1f MB\n", size / 1e6,
                    catalogue.CoverBytes() / 1e6);
        WriteBytes(CatalogueDoneMarker(made.fetched), std::to_string(made.fetched.shelfBooks));
    }
    // Done on each call, whether the library was reused or just made, so that a measurement of a
    // first start begins from the same state.
    ResetNewUserFolder(made.unfetched);
    return made;
}
// Adds only an empty content folder, with no data file or cover, so the book looks downloaded but
// not yet fetched. The next call that makes or reuses this library removes it again.
std::u16string AddUnfetchedBook(const ScaleLibrary& library) {
    fs::create_directory(library.content / (fs::path(kUnfetchedId).string() + "_EBOK"));
    return kUnfetchedId;
}
