// make_demo_library: a sample library for the demo. It makes a content folder of about thirty
// books, fetches most of them beforehand into the program folder (data/, thumb/, two shelves in
// tomeshel.dat, tomeshel.ini pointing at the content folder), and puts the product pages and
// covers of the others into a folder for the local store to serve.
//
//   make_demo_library --program DIR --content DIR --store DIR --host localhost:<port>
//
// Earlier books, data, covers and store files in those folders are replaced, so every demo
// starts from the same state.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fetch/book_data_file.h"
#include "library/paths.h"
#include "library/settings_file.h"
#include "library/shelf_data_file.h"
#include "library/text.h"
#include "platform/prompter.h"
#include "scan/content_scan.h"

namespace {

namespace fs = std::filesystem;

// A series (or a single book) of the sample library; invented titles and authors.
struct Series {
    const char16_t* title;
    const char16_t* author;
    const char16_t* label;
    int volumes;
};

// Books bought since the last run: the program fetches them from the store.
constexpr int kWaitingBooks = 4;

const Series kSeries[] = {
    {u"星降る街の図書館", u"春野 ことり", u"星灯文庫", 3},
    {u"風待ちの港", u"潮見 蒼", u"青波社", 1},
    {u"灯台守の娘", u"岬 あかり", u"星灯文庫", 2},
    {u"月影の庭師", u"柊 透", u"夜鳴きブックス", 1},
    {u"雪解けの駅で", u"北村 ゆき", u"青波社", 1},
    {u"硝子の羅針盤", u"朝霧 玲", u"翠嵐コミックス", 4},
    {u"夜明けの珈琲店", u"野々宮 紬", u"星灯文庫", 1},
    {u"紙ひこうきの約束", u"小鳥遊 陽", u"青波社", 1},
    {u"琥珀色の放課後", u"藤枝 環", u"翠嵐コミックス", 3},
    {u"森の奥の郵便局", u"杉原 なずな", u"夜鳴きブックス", 1},
    {u"銀河鉄道の修理屋", u"天野 航", u"翠嵐コミックス", 2},
    {u"旅する猫と古書店", u"本田 しおり", u"星灯文庫", 1},
    {u"海辺のアトリエ", u"白浜 凪", u"青波社", 1},
    {u"鬼灯の夏祭り", u"宵宮 千尋", u"夜鳴きブックス", 1},
    {u"時計塔の魔法使い", u"久遠 ミナト", u"翠嵐コミックス", 3},
    {u"春雷", u"葛城 蓮", u"青波社", 1},
    {u"茶室の密室", u"宇治 誠一郎", u"夜鳴きブックス", 1},
    {u"空色のレシピ帳", u"日向 ひより", u"星灯文庫", 1},
    {u"北の鉄路", u"稚内 颯", u"青波社", 1},
};

const std::map<std::u16string, std::u16string> kComments = {
    {u"灯台守の娘 1", u"読了。\r\n二巻は旅行のときに読む。"},
    {u"琥珀色の放課後 2", u"友だちに薦められて。"},
    {u"春雷", u"再読したい"},
};

struct Book {
    std::u16string id;
    std::u16string seriesTitle;
    std::u16string headline;
    std::u16string author;
    int volume = 1;
    int total = 1;
    bool series = false;
    std::u16string coverName;
    int hue = 0;
};

class PrintingPrompter : public Prompter {
public:
    PromptAnswer Show(const std::u16string& text, PromptIcon, PromptButtons) override {
        std::fprintf(stderr, "make_demo_library: %s\n", WideToAnsi(text).c_str());
        failed = true;
        return PromptAnswer::Ok;
    }
    bool failed = false;
};

class FixedPlacement : public WindowPlacement {
public:
    WindowRect CurrentRect() const override { return {80, 60, 1040, 720}; }
    void PlaceAndShow(const WindowRect&) override {}
};

std::u16string FromAscii(const std::string& text) { return {text.begin(), text.end()}; }

// Kindle-like identifiers: "B0" and eight letters and digits, the same for every run.
std::u16string BookId(int index) {
    const char digits[] = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    unsigned value = 2654435761u * static_cast<unsigned>(index + 17);
    std::string id = "B0";
    for (int i = 0; i < 8; ++i) {
        id += digits[value % 34];
        value = value / 34 + 7919u * static_cast<unsigned>(i + index);
    }
    return FromAscii(id);
}

std::vector<Book> SampleBooks() {
    std::vector<Book> books;
    int hue = 0;
    for (const Series& series : kSeries) {
        hue = (hue + 47) % 360;
        for (int volume = 1; volume <= series.volumes; ++volume) {
            Book book;
            book.id = BookId(static_cast<int>(books.size()));
            book.seriesTitle = series.title;
            book.series = series.volumes > 1;
            book.volume = volume;
            book.total = series.volumes;
            book.author = series.author;
            const std::u16string shown =
                book.series ? book.seriesTitle + u" " + IntToText(volume) : book.seriesTitle;
            book.headline =
                shown + u" (" + series.label + u") | " + series.author + u" | 本 | 通販 | Amazon";
            book.coverName = u"81" + book.id.substr(2) + u"L";
            book.hue = hue;
            books.push_back(book);
        }
    }
    return books;
}

// A simple cover: a gradient, the title, the volume and the author.
std::string CoverJpeg(const Book& book) {
    QImage image(300, 450, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, 450);
    gradient.setColorAt(0, QColor::fromHsv(book.hue, 150, 190));
    gradient.setColorAt(1, QColor::fromHsv((book.hue + 40) % 360, 160, 120));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 4));
    painter.drawRect(14, 14, 272, 422);

    painter.setPen(Qt::white);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(30, 50, 240, 230), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     QString::fromStdU16String(book.seriesTitle));
    if (book.series) {
        font.setPixelSize(72);
        painter.setFont(font);
        painter.drawText(QRect(30, 250, 240, 100), Qt::AlignCenter, QString::number(book.volume));
    }
    font.setPixelSize(22);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(30, 370, 240, 50), Qt::AlignCenter,
                     QString::fromStdU16String(book.author));
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes.toStdString();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Utf8(const std::u16string& text) {
    std::string bytes;
    WideToUtf8(text, bytes);
    return bytes;
}

// The product page as the store's page would carry the markers the program looks for.
std::string ProductPage(const Book& book, const std::u16string& thumburl) {
    std::u16string page =
        u"<!doctype html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
        u"<title>" +
        book.headline + u"</title></head>\n<body>\n";
    if (book.series) {
        page += u"<div id=\"seriesBullet\"><a href='/dp/series?ref_=series_rw_dp_labf'>" +
                book.seriesTitle + u"</a> (全" + IntToText(book.total) + u"冊) の<b>" +
                IntToText(book.volume) + u"冊目</b></div>\n";
    }
    page += u"<div id=\"imageBlock\"><img alt=\"[" + book.seriesTitle + u"]\" src=\"" + thumburl +
            u"\" width=\"300\" height=\"450\"></div>\n</body></html>\n";
    return Utf8(page);
}

BookRecord RecordOf(const Book& book, const std::u16string& thumburl,
                    const std::u16string& downloaddate) {
    BookRecord record;
    record.ID = book.id;
    record.downloaddate = downloaddate;
    record.headline = book.headline;
    record.title =
        book.series ? book.seriesTitle : book.headline.substr(0, book.headline.find(u" | "));
    record.number = book.volume;
    record.author = book.author;
    record.thumburl = thumburl;
    const std::u16string key =
        book.series ? book.seriesTitle + u" " + IntToText(book.volume) : book.seriesTitle;
    const auto comment = kComments.find(key);
    if (comment != kComments.end()) record.comment = comment->second;
    record.getted = 1;
    return record;
}

void EmptyFolder(const fs::path& folder) {
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

int Usage() {
    std::fprintf(stderr,
                 "usage: make_demo_library --program DIR --content DIR --store DIR "
                 "--host localhost:<port>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
    if (args["--program"].empty() || args["--content"].empty() || args["--store"].empty() ||
        args["--host"].empty())
        return Usage();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);  // fonts for the covers

    const fs::path program = fs::absolute(args["--program"]);
    const fs::path content = fs::absolute(args["--content"]);
    const fs::path store = fs::absolute(args["--store"]);
    const std::u16string host = FromAscii(args["--host"]);

    EmptyFolder(program / "data");
    EmptyFolder(program / "thumb");
    EmptyFolder(content);
    EmptyFolder(store);
    fs::create_directories(store / "dp");
    fs::create_directories(store / "images" / "I");
    fs::create_directories(content / "NoteDocuments");  // not a book: the program skips it
    OverrideProgramFolder(program.u16string());

    const std::vector<Book> books = SampleBooks();
    for (const Book& book : books) fs::create_directories(content / fs::path(book.id + u"_EBOK"));
    // The program walks the books in the order the folder lists them and loads the stored
    // ones up to the first book it has to fetch: the books left for the store are the last
    // ones listed, so that the first step shows the whole stored library.
    std::vector<std::u16string> listed;
    for (const auto& entry : fs::directory_iterator(content))
        listed.push_back(entry.path().filename().u16string().substr(0, 10));
    std::set<std::u16string> waitingIds;
    for (auto it = listed.rbegin(); it != listed.rend() && waitingIds.size() < kWaitingBooks; ++it)
        if (*it != u"NoteDocume") waitingIds.insert(*it);

    std::map<std::u16string, BookRecord> fetched;
    for (const Book& book : books) {
        const fs::path bookFolder = content / fs::path(book.id + u"_EBOK");
        const std::string cover = CoverJpeg(book);
        if (!waitingIds.count(book.id)) {
            const std::u16string thumburl =
                u"https://m.media-amazon.com/images/I/" + book.coverName + u".jpg";
            BookRecord record = RecordOf(book, thumburl, FolderDate(bookFolder.u16string()));
            CreateBookFolder(book.id);
            if (!WriteBookDataFile(record)) {
                std::fprintf(stderr, "make_demo_library: cannot write the data of %s\n",
                             WideToAnsi(book.id).c_str());
                return 1;
            }
            WriteBytes(program / "thumb" / fs::path(book.id + u".jpg"), cover);
            fetched[book.id] = record;
        } else {
            const std::u16string thumburl =
                u"https://" + host + u"/images/I/" + book.coverName + u".jpg";
            WriteBytes(store / "dp" / fs::path(book.id), ProductPage(book, thumburl));
            WriteBytes(store / "images" / "I" / fs::path(book.coverName + u".jpg"), cover);
        }
    }

    // Two shelves holding copies of some of the fetched books.
    ShelfRecords shelves;
    auto addShelf = [&](const std::u16string& name, std::vector<int> indexes) {
        ShelfRecord shelf;
        shelf.name = name;
        for (int index : indexes) {
            const auto found = fetched.find(books[index].id);
            if (found != fetched.end()) shelf.books.push_back(found->second);
        }
        shelves.push_back(shelf);
    };
    addShelf(u"お気に入り", {0, 1, 4, 16, 26});
    addShelf(u"読みかけ", {5, 13, 14});

    PrintingPrompter prompter;
    ContentFolder = content.u16string();
    FixedPlacement placement;
    SaveSettings((program / "tomeshel.ini").u16string(), placement, prompter);
    SaveShelfData((program / "tomeshel.dat").u16string(), shelves, prompter);
    if (prompter.failed) return 1;

    std::printf("%zu books in %s: %zu fetched beforehand, %zu waiting at the store\n", books.size(),
                WideToAnsi(content.u16string()).c_str(), fetched.size(), waitingIds.size());
    return 0;
}
