#pragma once

#include <QImage>
#include <QSize>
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

// Writes bytes to a new file, flushes it to the disk and renames it over path.
double SaveFloorMs(const std::filesystem::path& path, const std::string& bytes);
// Reads the file at path whole.
double LoadFloorMs(const std::filesystem::path& path);

// Converts the six texts of every record with data to Qt strings.
double RowsFloorMs(const BookRecords& books);

// Decodes the covers at the size they are drawn and draws them with their row texts on a
// canvas of the screen's size (first time); draws the decoded covers again (again).
struct PaintFloor {
    double firstMs = 0;
    double againMs = 0;
};
PaintFloor PaintFloorMs(const std::vector<std::filesystem::path>& covers, const QSize& coverSize,
                        const QSize& screen, int rowHeight);

// Empties the system's file cache; false when this process may not (it needs root).
bool DropFileCache();

// Milliseconds since an arbitrary start common to every process of the machine.
double MonotonicMs();
