#include "ui/command_line_export.h"

#include "fetch/book_data_file.h"
#include "library/library_csv.h"
#include "library/paths.h"
#include "library/settings_file.h"
#include "library/shelf_data_file.h"
#include "library/text.h"
#include "platform/atomic_file.h"
#include "scan/content_scan.h"

namespace {

// The settings file is read for its content folder alone: there is no window to place.
class NoWindow : public WindowPlacement {
public:
    WindowRect CurrentRect() const override { return {}; }
    void PlaceAndShow(const WindowRect&) override {}
};

class NoTabs : public ShelfLoadSink {
public:
    void AddShelfTab(const std::u16string&) override {}
    ImageHandle CoverFor(const std::u16string&) override { return 0; }
};

}  // namespace

CommandLineAnswer ExportLibraryFromFiles(const std::filesystem::path& target) {
    const ProgramPaths paths = ComputePaths();
    NoWindow window;
    if (!LoadSettings(paths.SettingsPath, window)) SetDefaultContentFolder();
    // A folder that cannot be listed is no library with no books: say so, and leave the
    // target as it was rather than replace it with a list of no books.
    BookRecords books;
    if (!ListBookFolders(ContentFolder, books))
        return {{},
                QString::fromUtf16(u"tomeshel: Kindle のコンテンツフォルダを読めません: %1\n")
                    .arg(QString::fromStdU16String(ContentFolder)),
                1};
    for (BookRecord& book : books)
        if (ReadBookDataFileIfPresent(book)) book.getted = 1;
    ShelfRecords shelves;
    NoTabs tabs;
    LoadShelfData(paths.ShelfDataPath, shelves, tabs);

    const QString name = QString::fromStdU16String(TextFromPath(target));
    if (!WriteFileAtomically(target, LibraryCsv(books, shelves)))
        return {{},
                QString::fromUtf16(u"tomeshel: CSVファイルに書き出せませんでした: %1\n").arg(name),
                1};
    return {QString::fromUtf16(u"本の一覧を書き出しました: %1\n").arg(name), {}, 0};
}
