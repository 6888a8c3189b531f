#include "ui/catalogue_watch.h"

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/catalogue_xml.h"
#include "ui/worker_threads.h"

namespace {

constexpr auto kLookInterval = std::chrono::seconds(5);
const char kCatalogueFileName[] = "KindleSyncMetadataCache.xml";

// The catalogue file's version: its size and time of change; unknown when it is not there.
DataFileStamp VersionOf(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return {};
    const auto time = std::filesystem::last_write_time(file, error);
    if (error) return {};
    return {static_cast<std::int64_t>(size),
            static_cast<std::int64_t>(time.time_since_epoch().count())};
}

}  // namespace

std::optional<CatalogueNotes> ReadCatalogueNotes(const std::filesystem::path& cacheFolder) {
    if (cacheFolder.empty()) return std::nullopt;
    std::ifstream in(cacheFolder / kCatalogueFileName, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kMaxCatalogueBytes) return std::nullopt;
    }
    const KindleCatalogue catalogue = ReadKindleCatalogue(bytes);
    if (catalogue.outcome != KindleCatalogue::Outcome::Whole) return std::nullopt;
    return NotesOfCatalogue(catalogue, [&cacheFolder](const BookId& id) {
        return CatalogueCoverFile(cacheFolder, id);
    });
}

struct ThreadedCatalogueWatch::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::filesystem::path folder;
    unsigned long long generation = 0;
    ThreadedCatalogueWatch* watch = nullptr;  // nullptr once the watch is gone
};

ThreadedCatalogueWatch::ThreadedCatalogueWatch(QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>()) {
    shared_->watch = this;
}

ThreadedCatalogueWatch::~ThreadedCatalogueWatch() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
        shared_->watch = nullptr;
    }
    shared_->wake.notify_all();
}

void ThreadedCatalogueWatch::Watch(const std::filesystem::path& cacheFolder, Landing land) {
    land_ = std::move(land);
    bool start = false;
    {
        std::lock_guard lock(shared_->mutex);
        start = shared_->generation == 0;
        shared_->folder = cacheFolder;
        generation_ = ++shared_->generation;
    }
    shared_->wake.notify_all();
    if (!start) return;
    const std::shared_ptr<Shared> shared = shared_;
    const auto look = [shared] {
        unsigned long long seen = 0;  // the generation whose folder was read last
        DataFileStamp tried;
        std::unique_lock lock(shared->mutex);
        while (!shared->stop) {
            const std::filesystem::path folder = shared->folder;
            const unsigned long long generation = shared->generation;
            lock.unlock();
            const DataFileStamp version =
                folder.empty() ? DataFileStamp() : VersionOf(folder / kCatalogueFileName);
            std::optional<CatalogueNotes> notes;
            if (generation != seen) {
                // A folder newly watched lands what it holds, no catalogue included.
                notes = ReadCatalogueNotes(folder);
                if (!notes) notes.emplace();
            } else if (version.Known() && version != tried) {
                notes = ReadCatalogueNotes(folder);
            }
            seen = generation;
            tried = version;
            lock.lock();
            if (notes && shared->watch != nullptr && generation == shared->generation) {
                ThreadedCatalogueWatch* const watch = shared->watch;
                QMetaObject::invokeMethod(
                    watch,
                    [watch, generation, notes = std::move(*notes)]() mutable {
                        watch->Deliver(generation, std::move(notes));
                    },
                    Qt::QueuedConnection);
            }
            shared->wake.wait_for(lock, kLookInterval, [&] {
                return shared->stop || shared->generation != generation;
            });
        }
    };
    try {
        StartWorker(look);
    } catch (const std::system_error&) {
        // No thread to be had: the list shows what the store gives, as without a catalogue.
    }
}

void ThreadedCatalogueWatch::Deliver(unsigned long long generation, CatalogueNotes&& notes) {
    if (generation != generation_ || !land_) return;
    land_(std::move(notes));
}

void InlineCatalogueWatch::Watch(const std::filesystem::path& cacheFolder, Landing land) {
    folder_ = fixed_.empty() ? cacheFolder : fixed_;
    land_ = std::move(land);
    std::optional<CatalogueNotes> notes = ReadCatalogueNotes(folder_);
    land_(notes ? std::move(*notes) : CatalogueNotes());
}

void InlineCatalogueWatch::Look() {
    std::optional<CatalogueNotes> notes = ReadCatalogueNotes(folder_);
    if (notes && land_) land_(std::move(*notes));
}
