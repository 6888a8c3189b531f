/*
 * Times bare versions of listing, reading, saving, converting and painting, so that a benchmark
 * has a lower bound to compare with. The functions don't depend on one another: each takes its own
 * start time, does its work through system calls or Qt, and returns the time passed.
 * StartupFloorMs, ListFolderFloorMs and SaveFloorMs return 0 when the first thing they open fails,
 * so a 0 from them means nothing was measured. What the file cache holds changes the reading times
 * greatly, and DropFileCache is there to empty it before a cold run.
 */
#include "bench/scale/floors.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <QImageReader>
#include <QPainter>
#include <QString>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Reads up to limit bytes of the file (all of it for 0); -1 when it cannot be opened.
long ReadFile(const std::string& path, std::size_t limit) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char buffer[4096];
    long total = 0;
    for (;;) {
        // total never passes limit, because a read is never asked for more than what is left; the
        // subtraction therefore can't wrap. With a limit of 4096 and a large file, the first full
        // read leaves want at 0 and the loop ends without another system call.
        const std::size_t want =
            limit == 0 ? sizeof buffer : std::min(sizeof buffer, limit - total);
        if (want == 0) break;
        const ssize_t n = read(fd, buffer, want);
        // Both the end of the file and a read error stop here, and the bytes counted so far are
        // returned.
        if (n <= 0) break;
        total += n;
    }
    close(fd);
    return total;
}

}  // namespace

double StartupFloorMs(const fs::path& content, const fs::path& program) {
    const auto start = Clock::now();
    DIR* folder = opendir(content.c_str());
    if (folder == nullptr) return 0;
    const std::string data = (program / "data").string() + "/";
    const std::string thumb = (program / "thumb").string() + "/";
    long bytes = 0;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        // The first ten characters of a folder name are the book's ID, so shorter names can't be
        // books. The dot test drops "." and ".." as well as hidden entries.
        if (name.size() < 10 || name[0] == '.') continue;
        const std::string id = name.substr(0, 10);
        bytes += ReadFile(data + id + "/data.txt", 0);
        bytes += ReadFile(thumb + id + ".jpg", 4096);
    }
    closedir(folder);
    const double ms = MsSince(start);
    if (bytes < 0) std::puts("");  // keeps the reads from being thought unused
    return ms;
}

double ListFolderFloorMs(const fs::path& folder) {
    const auto start = Clock::now();
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return 0;
    std::size_t names = 0;
    while (const dirent* entry = readdir(listing)) names += entry->d_name[0] != '.';
    closedir(listing);
    const double ms = MsSince(start);
    if (names == 0) std::puts("");  // keeps the listing from being thought unused
    return ms;
}

double CatalogueStartupFloorMs(const fs::path& content, const fs::path& cacheFolder) {
    const auto start = Clock::now();
    long bytes = 0;
    // A folder that can't be opened is passed over and the rest is still timed, unlike in
    // StartupFloorMs, which gives up with 0.
    if (DIR* folder = opendir(content.c_str())) {
        while (const dirent* entry = readdir(folder)) bytes += entry->d_name[0] != '.';
        closedir(folder);
    }
    bytes += ReadFile((cacheFolder / "KindleSyncMetadataCache.xml").string(), 0);
    const std::string covers = (cacheFolder / "covers").string() + "/";
    if (DIR* folder = opendir(covers.c_str())) {
        while (const dirent* entry = readdir(folder))
            if (entry->d_name[0] != '.') bytes += ReadFile(covers + entry->d_name, 4096);
        closedir(folder);
    }
    const double ms = MsSince(start);
    if (bytes < 0) std::puts("");  // keeps the reads from being thought unused
    return ms;
}

double SaveFloorMs(const fs::path& path, const std::string& bytes) {
    const auto start = Clock::now();
    // The temporary file lies beside the target, so the rename stays within one file system and
    // replaces the old file in one step.
    const std::string temporary = path.string() + ".floor";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than it is given, so the loop goes on from where the last
        // call stopped.
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    // The flush comes before the rename so that the new name does not point to data that is still
    // only in memory. It is usually the dearest step here.
    fsync(fd);
    close(fd);
    std::rename(temporary.c_str(), path.c_str());
    return MsSince(start);
}

double LoadFloorMs(const fs::path& path) {
    const auto start = Clock::now();
    ReadFile(path.string(), 0);
    return MsSince(start);
}

double RowsFloorMs(const BookRecords& books) {
    const auto start = Clock::now();
    std::vector<std::array<QString, 6>> rows;
    for (const BookRecord& book : books) {
        if (book.getted == 0) continue;
        rows.push_back({QString::fromStdU16String(book.ID), QString::fromStdU16String(book.title),
                        QString::number(book.number), QString::fromStdU16String(book.author),
                        QString::fromStdU16String(book.downloaddate),
                        QString::fromStdU16String(book.comment)});
    }
    // The time is taken before rows is destroyed, so freeing the strings isn't counted.
    return MsSince(start);
}

PaintFloor PaintFloorMs(const std::vector<FloorRow>& rows, const QSize& coverSize,
                        const QSize& screen, int rowHeight, const int (&columnWidths)[6]) {
    PaintFloor floor;
    // The canvas is allocated before the clock starts and is left out of both figures.
    QImage canvas(screen, QImage::Format_RGB32);
    std::vector<QImage> decoded;
    const auto draw = [&] {
        // The painter lives only inside the lambda, so painting has ended by the time the clock is
        // read.
        QPainter painter(&canvas);
        painter.fillRect(canvas.rect(), Qt::gray);
        int y = 0;
        for (std::size_t row = 0; row < decoded.size(); ++row) {
            painter.drawImage(QRect(QPoint(0, y + 1), coverSize), decoded[row]);
            // Column 0 is the cover's, so text column 1 starts at its width and takes texts[0].
            // With widths 50, 100 and 80, columns 1 and 2 start at x = 50 and x = 150.
            int x = columnWidths[0];
            for (int column = 1; column <= 5; ++column) {
                const QRect cell(x, y, columnWidths[column], rowHeight);
                painter.drawText(cell, column == 5 ? Qt::AlignTop : Qt::AlignVCenter,
                                 rows[row].texts[static_cast<std::size_t>(column - 1)]);
                x += columnWidths[column];
            }
            y += rowHeight;
        }
    };
    auto start = Clock::now();
    for (const FloorRow& row : rows) {
        QImageReader reader(QString::fromStdString(row.cover.string()));
        // Set before read(), so that the decoder can scale while it decodes instead of building
        // the full picture first.
        reader.setScaledSize(coverSize);
        // A cover that fails to decode still adds a null image, which keeps decoded and rows in
        // step; its texts are drawn all the same.
        decoded.push_back(reader.read());
    }
    draw();
    floor.firstMs = MsSince(start);
    start = Clock::now();
    draw();
    floor.againMs = MsSince(start);
    return floor;
}

bool DropFileCache() {
    // The kernel drops only clean pages, so changed ones must be written out first. Writing 3 then
    // frees the page cache together with directory entries and inodes.
    sync();
    const int fd = open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = write(fd, "3\n", 2) == 2;
    close(fd);
    return ok;
}

double MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 12 s and 345,000,000 ns give 12,345 ms.
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}
