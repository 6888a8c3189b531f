// Times the first start's search for the reading app's content folder in a crowded home
// folder: many Wine prefixes (Bottles, ~/Games, PlayOnLinux) with several users each, every
// content folder full of personal documents but no book, and the books only in the last
// place looked at (~/Documents/My Kindle Content). Compared with plain readdir over the
// same folders.
//
//   content_discovery_bench [--prefixes N] [--entries N] [--runs N]

#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "library/text.h"
#include "platform/kindle_content_places.h"
#include "scan/content_scan.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void MakeFolders(const fs::path& content, int entries) {
    fs::create_directories(content);
    for (int i = 0; i < entries; ++i)
        fs::create_directory(content / ("NoteDocuments" + std::to_string(i)));
}

// The floor: list every place with readdir, looking at each name.
std::size_t ReaddirEverything(const std::vector<fs::path>& places) {
    std::size_t names = 0;
    for (const fs::path& place : places) {
        DIR* folder = opendir(place.c_str());
        if (!folder) continue;
        while (const dirent* entry = readdir(folder)) names += entry->d_name[0] != '.';
        closedir(folder);
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    int prefixes = 10;  // in each of the three front-end folders
    int entries = 20;   // non-book folders in each content folder
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--prefixes") == 0) prefixes = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--entries") == 0) entries = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    }

    const fs::path home = fs::temp_directory_path() / "tomeshel-discovery-bench";
    fs::remove_all(home);
    const char* frontEnds[] = {".local/share/bottles/bottles", "Games", ".PlayOnLinux/wineprefix"};
    for (const char* frontEnd : frontEnds) {
        for (int p = 0; p < prefixes; ++p) {
            for (const char* user : {"reader", "Public", "steamuser"}) {
                const fs::path users =
                    home / frontEnd / ("prefix" + std::to_string(p)) / "drive_c" / "users" / user;
                MakeFolders(users / "Documents" / "My Kindle Content", entries);
                MakeFolders(users / "OneDrive" / "Documents" / "My Kindle Content", entries);
            }
        }
    }
    MakeFolders(home / "Documents" / "My Kindle Content", entries);
    fs::create_directory(home / "Documents" / "My Kindle Content" / "B00ABCDEFG_EBOK");

    const auto isBook = [](const fs::path& name) { return IsBookFolderName(TextFromPath(name)); };
    double best = 1e9, floor = 1e9;
    std::size_t places = 0, names = 0;
    fs::path found;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        const std::vector<fs::path> list = KindleContentPlaces(home, "");
        found = FindKindleContentFolder(list, isBook);
        best = std::min(best, MsSince(start));
        places = list.size();

        const Clock::time_point floorStart = Clock::now();
        names = ReaddirEverything(list);
        floor = std::min(floor, MsSince(floorStart));
    }
    std::printf("places looked at: %zu, folder names read: %zu\n", places, names);
    std::printf("found: %s\n", found.c_str());
    std::printf(
        "search: %.2f ms (best of %d); plain readdir of the same places: %.2f ms; ratio %.2f\n",
        best, runs, floor, best / floor);
    fs::remove_all(home);
    return found == home / "Documents" / "My Kindle Content" ? 0 : 1;
}
