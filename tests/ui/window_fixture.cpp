/*
 * Builds the temporary program folder a window test runs in, fills it with the files an earlier
 * run would have left, and starts the window on the fixture's scripted services. The helpers write
 * to disk and Open makes the window read it, so a test stores its books, shelves and settings
 * before it calls Open. The program folder override, HOME and the cover cache outlive a single
 * test, which is why TearDown resets them.
 */
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include "fetch/book_data_file.h"
#include "fetch/cover_cache.h"
#include "library/paths.h"
#include "library/shelf_data_file.h"

namespace {

// Writes the low byte of each unit first whatever the host's byte order, and no byte order mark:
// 'x' (U+0078) becomes 78 00.
void WriteUtf16Le(const QString& path, const std::u16string& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (char16_t unit : text) {
        const char bytes[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        file.write(bytes, 2);
    }
}

}  // namespace

BookRecord Book(const std::u16string& id, const std::u16string& title, int getted) {
    BookRecord record;
    record.ID = id;
    record.title = title;
    record.getted = getted;
    return record;
}

void WindowTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    QDir root(dir_.path());
    for (const char* folder : {"data", "thumb", "image", "content", "home"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));
    // A home of its own, so that a start without a content folder looks only here.
    hadHome_ = qEnvironmentVariableIsSet("HOME");
    // qgetenv returns an empty array for an unset and for an empty HOME alike, so hadHome_ decides
    // whether TearDown restores or unsets it.
    savedHome_ = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(HomePath()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOMESHEL_RES_DIR "/image/newicon.png"),
                            root.filePath(QStringLiteral("image/newicon.png"))));
    OverrideProgramFolder(Folder());
    WriteSettings(u"content-path = " + ContentPath().toStdU16String() + u"\r\n");
}

void WindowTest::TearDown() {
    // The window goes while its cover images and program folder are still in place.
    window_.reset();
    ReleaseCoverCache();
    OverrideProgramFolder(u"");
    if (hadHome_)
        qputenv("HOME", savedHome_);
    else
        qunsetenv("HOME");
}

std::u16string WindowTest::Folder() const { return dir_.path().toStdU16String() + u"/"; }

QString WindowTest::HomePath() const { return dir_.filePath(QStringLiteral("home")); }

QString WindowTest::ContentPath() const { return dir_.filePath(QStringLiteral("content")); }

// Makes only the folder. Without StoreBook for the same ID there is no data file, and the book
// counts as never fetched.
void WindowTest::AddBookFolder(const std::u16string& id) {
    ASSERT_TRUE(QDir(ContentPath()).mkpath(QString::fromStdU16String(id + u"_EBOK")));
}

void WindowTest::StoreBook(const BookRecord& record, QSize cover, QColor colour) {
    CreateBookFolder(record.ID);
    ASSERT_TRUE(WriteBookDataFile(record));
    // A default QSize is -1 x -1 and so invalid, which leaves the book without a cover file.
    if (cover.isValid()) StoreCover(record.ID, cover, colour);
}

void WindowTest::StoreCover(const std::u16string& id, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdU16String(CoverFilePath(id)), "JPG", 100));
}

void WindowTest::StoreShelves(const ShelfRecords& shelves) {
    // A prompter of its own keeps messages of this save out of prompter_, whose texts tests
    // compare.
    ScriptedPrompter quiet;
    ASSERT_TRUE(SaveShelfData(Folder() + u"tomeshel.dat", shelves, quiet));
}

void WindowTest::WriteSettings(const std::u16string& text) {
    // Opening for writing truncates, so this replaces the settings that SetUp wrote.
    WriteUtf16Le(dir_.filePath(QStringLiteral("tomeshel.ini")), text);
}

CtomeshelDlg& WindowTest::Open() {
    // The window gets pointers to fixture members, which therefore have to outlive it.
    DialogSeams seams;
    seams.timers = &timers_;
    seams.prompter = &prompter_;
    seams.shell = &shell_;
    seams.splash = &splash_;
    seams.steps = &steps_;
    seams.modals = &modals_;
    seams.catalogue = &catalogue_;
    window_ = std::make_unique<CtomeshelDlg>(seams);
    window_->OnInitDialog();
    return *window_;
}
