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
#include <random>
#include <set>
#include <string>
#include <vector>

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
constexpr int kMakerVersion = 4;
constexpr int kShelfCount = 50;
constexpr int kCoverWidth = 240;
constexpr int kCoverHeight = 346;
const char16_t kUnfetchedId[] = u"B0UNFETCH1";

using Random = std::mt19937;

int Between(Random& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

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
        if (id != kUnfetchedId && used.insert(id).second) return id;
    }
}

const char16_t* const kOpenings[] = {u"星降る街の", u"黄昏の",   u"ひだまり",    u"銀河鉄道と",
                                     u"最果ての",   u"真夜中の", u"異世界",      u"放課後の",
                                     u"月影の",     u"はじめての", u"とある",    u"転生したら"};
const char16_t* const kMiddles[] = {u"図書館",   u"魔法使い", u"探偵",     u"喫茶店",
                                    u"騎士団",   u"料理人",   u"錬金術師", u"古書店",
                                    u"スライム", u"お嬢様",   u"竜",       u"旅人"};
const char16_t* const kEndings[] = {u"",         u"",         u"物語",        u"の日常",
                                    u"は眠らない", u"と七つの約束", u"のおしごと",
                                    u"ですが、なにか？", u"〜辺境でのんびり暮らします〜"};
const char16_t* const kFamilies[] = {u"春野", u"青木", u"港",   u"白石", u"藤原",
                                     u"桜井", u"高瀬", u"水無月", u"黒川", u"神楽坂"};
const char16_t* const kGivens[] = {u"ことり", u"透",   u"さやか", u"悠",   u"千尋",
                                   u"蓮",     u"あかね", u"朔",   u"みのり", u"大和"};
const char16_t* const kLabels[] = {u"架空コミックス", u"星々文庫", u"月光ノベルズ",
                                   u"ひだまりKC"};
const char16_t* const kCommentLines[] = {u"続きが気になる", u"五巻から面白くなる",
                                         u"アニメ化", u"途中まで読んだ", u"紙でも持っている",
                                         u"友人から勧められた"};

struct Series {
    std::u16string title;
    std::u16string author;
    std::u16string label;
    int volumes = 1;
};

Series NewSeries(Random& random) {
    Series series;
    series.title = std::u16string(Pick(random, kOpenings)) + Pick(random, kMiddles) +
                   Pick(random, kEndings);
    if (Between(random, 0, 9) == 0) series.title += u" 新装版";
    series.author = std::u16string(Pick(random, kFamilies)) + u" " + Pick(random, kGivens);
    if (Between(random, 0, 5) == 0)
        series.author += u", " + std::u16string(Pick(random, kFamilies)) + u" " +
                         Pick(random, kGivens);
    series.label = Pick(random, kLabels);
    const int kind = Between(random, 0, 9);
    series.volumes = kind < 3 ? 1 : kind < 8 ? Between(random, 2, 10) : Between(random, 11, 40);
    return series;
}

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
    QImage image(kCoverWidth, kCoverHeight, QImage::Format_RGB32);
    {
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
            const QRect box(Between(random, -40, kCoverWidth), Between(random, -40, kCoverHeight),
                            Between(random, 20, 160), Between(random, 20, 200));
            if (shape % 2 == 0) painter.drawEllipse(box);
            else painter.drawRect(box);
        }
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
    const int grain = Between(random, 12, 40);
    for (int y = 0; y < kCoverHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kCoverWidth; ++x) {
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
    std::vector<int> weights;
    for (int s = 0; s < kShelfCount; ++s) {
        ShelfRecord& shelf = shelves.emplace_back();
        shelf.name = u"本棚" + IntToText(s + 1) + (s % 3 == 0 ? u" 読みかけ" : u"");
        weights.push_back(Between(random, 1, 20));
    }
    std::discrete_distribution<int> which(weights.begin(), weights.end());
    std::vector<std::vector<const BookRecord*>> placed(kShelfCount);
    for (const BookRecord& book : books) {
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

int CountShelfBooks(const ShelfRecords& shelves) {
    int count = 0;
    for (const ShelfRecord& shelf : shelves) count += static_cast<int>(shelf.books.size());
    return count;
}

}  // namespace

ScaleLibrary MakeScaleLibrary(const fs::path& root, int books) {
    ScaleLibrary library;
    library.root = root;
    library.program = root / "program";
    library.content = root / "content";
    library.books = books;
    library.shelves = kShelfCount;

    // Whatever a fetch measurement left behind goes.
    std::error_code ignored;
    fs::remove_all(library.content / (fs::path(kUnfetchedId).string() + "_EBOK"), ignored);
    fs::remove_all(library.program / "data" / fs::path(kUnfetchedId), ignored);
    fs::remove(library.program / "thumb" / (fs::path(kUnfetchedId).string() + ".jpg"), ignored);

    const fs::path done = root / ("complete-" + std::to_string(kMakerVersion));
    if (fs::exists(done)) {
        const std::string count = ReadBytes(done);
        library.shelfBooks = std::atoi(count.c_str());
        WriteSettings(library);  // the shelf file may have been rewritten; the settings too
        return library;
    }
    std::printf("making a library of %d books in %s ...\n", books, root.c_str());
    std::fflush(stdout);
    fs::remove_all(root);
    fs::create_directories(library.program / "data");
    fs::create_directories(library.program / "thumb");
    fs::create_directories(library.content);
    OverrideProgramFolder(library.program.u16string());

    Random random(20261216u + static_cast<unsigned>(books));
    std::set<std::u16string> used;
    std::vector<BookRecord> records;
    records.reserve(static_cast<std::size_t>(books));
    long long coverBytes = 0;
    std::size_t smallest = SIZE_MAX, largest = 0;
    while (static_cast<int>(records.size()) < books) {
        const Series series = NewSeries(random);
        for (int volume = 1; volume <= series.volumes && static_cast<int>(records.size()) < books;
             ++volume) {
            BookRecord& book = records.emplace_back();
            book.ID = NewId(random, used);
            book.title = series.title;
            book.number = volume;
            book.author = series.author;
            book.headline = series.title + u" " + IntToText(volume) + u" (" + series.label +
                            u") | " + series.author + u" | 本 | 通販 | Amazon";
            book.thumburl = u"https://m.media-amazon.com/images/I/" + book.ID + u"._SY346_.jpg";
            book.comment = Comment(random);
            book.getted = 1;

            const fs::path idPath(book.ID);
            fs::create_directory(library.content / (idPath.string() + "_EBOK"));
            fs::create_directory(library.program / "data" / idPath);
            WriteBookDataFile(book);
            const std::string cover = CoverJpeg(random, book.title, volume);
            coverBytes += static_cast<long long>(cover.size());
            smallest = std::min(smallest, cover.size());
            largest = std::max(largest, cover.size());
            WriteBytes(library.program / "thumb" / (idPath.string() + ".jpg"), cover);
            book.downloaddate = u"2025/" + IntToText(Between(random, 1, 12)) + u"/" +
                                IntToText(Between(random, 1, 28)) + u" 21:" +
                                IntToText(Between(random, 10, 59)) + u":" +
                                IntToText(Between(random, 10, 59));
        }
    }

    const ShelfRecords shelves = MakeShelves(random, records);
    ScriptedPrompter prompter;
    SaveShelfData((library.program / "tomeshel.dat").u16string(), shelves, prompter);
    library.shelfBooks = CountShelfBooks(shelves);
    WriteSettings(library);
    OverrideProgramFolder(u"");
    std::printf("  covers %.1f KB on average (%.1f to %.1f KB), %d books on %d shelves\n",
                coverBytes / 1024.0 / books, smallest / 1024.0, largest / 1024.0,
                library.shelfBooks, kShelfCount);
    WriteBytes(done, std::to_string(library.shelfBooks));
    return library;
}

std::u16string AddUnfetchedBook(const ScaleLibrary& library) {
    fs::create_directory(library.content / (fs::path(kUnfetchedId).string() + "_EBOK"));
    return kUnfetchedId;
}
