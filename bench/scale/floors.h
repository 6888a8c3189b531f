#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "library/book_record.h"

// The same work as the program's, done the plainest way with system calls and Qt's own
// decoder, so that each figure can be read against what the machine allows in the same run.
// Every function returns milliseconds.

// Lists the content folder, reads every book's data file whole and the first 4 KB of its
// cover: what a start-up cannot do without.
double StartupFloorMs(const std::filesystem::path& content, const std::filesystem::path& program);

// Lists the content folder, reads the reading app's catalogue whole, lists its covers and
// reads the first 4 KB of each: what showing every book from the catalogue cannot do without.
double CatalogueStartupFloorMs(const std::filesystem::path& content,
                               const std::filesystem::path& cacheFolder);

// Lists the folder's names with readdir: what a new listing of the content folder cannot do
// without.
double ListFolderFloorMs(const std::filesystem::path& folder);

// Writes bytes to a new file, flushes it to the disk and renames it over path.
double SaveFloorMs(const std::filesystem::path& path, const std::string& bytes);
// Reads the file at path whole.
double LoadFloorMs(const std::filesystem::path& path);

// Converts the six texts of every record with data to Qt strings.
double RowsFloorMs(const BookRecords& books);

// One row of the screen: its cover file and the texts of its five text columns.
struct FloorRow {
    std::filesystem::path cover;
    std::array<QString, 5> texts;
};

// Decodes the covers at the size they are drawn and draws them with their rows' texts, each
// text once in its column, on a canvas of the screen's size (first time); draws the decoded
// covers and the texts again (again).
struct PaintFloor {
    double firstMs = 0;
    double againMs = 0;
};
PaintFloor PaintFloorMs(const std::vector<FloorRow>& rows, const QSize& coverSize,
                        const QSize& screen, int rowHeight, const int (&columnWidths)[6]);

// Empties the system's file cache; false when this process may not (it needs root).
bool DropFileCache();

// Milliseconds since an arbitrary start common to every process of the machine.
double MonotonicMs();
