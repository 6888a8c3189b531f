/*
 * Reads the notes of a cache folder's catalogue and hands them to a landing function, from a
 * worker thread or directly in the caller. In the threaded form, Watch stores the folder and a new
 * generation under the mutex, the worker reads the disk with the mutex released and queues the
 * result, and Deliver passes it on if its generation is still the current one. The state both
 * sides need is held by shared pointer, so the worker can outlast the watch.
 */
#include "ui/catalogue_watch.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>

#include "fetch/kindle_cache.h"
#include "platform/file_stamp.h"
#include "ui/worker_threads.h"

namespace {

// When the cover cache's folder last changed (a cover added or replaced); -1 when it cannot be
// looked up. The reading app downloads covers after it has written the catalogue.
std::int64_t CoversFolderTime(const std::filesystem::path& cacheFolder) {
    return FolderChangeTime(cacheFolder / "covers").value_or(-1);
}

}  // namespace

std::optional<CatalogueNotes> ReadCatalogueNotes(const std::filesystem::path& cacheFolder,
                                                 CatalogueStamp* stamp) {
    if (cacheFolder.empty()) return std::nullopt;
    const KindleCache cache = ReadKindleCache(cacheFolder);
    // Filled in for a catalogue that is not whole too, so the worker remembers that it tried this
    // one and waits for a change instead of reading it again at each interval.
    if (stamp != nullptr) *stamp = cache.stamp;
    if (cache.catalogue.outcome != KindleCatalogue::Outcome::Whole) return std::nullopt;
    return NotesOfCatalogue(cache.catalogue);
}

struct ThreadedCatalogueWatch::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::filesystem::path folder;
    // 0 until the first Watch, which is how that call knows to start the worker.
    unsigned long long generation = 0;
    ThreadedCatalogueWatch* watch = nullptr;  // nullptr once the watch is gone
};

ThreadedCatalogueWatch::ThreadedCatalogueWatch(QObject* parent, std::chrono::milliseconds interval)
    : QObject(parent), shared_(std::make_shared<Shared>()), interval_(interval) {
    shared_->watch = this;
}

ThreadedCatalogueWatch::~ThreadedCatalogueWatch() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
        // The worker checks this pointer and queues its call under the same mutex, so after this
        // block it posts nothing more to the dying watch.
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
    const auto look = [shared, interval = interval_] {
        unsigned long long seen = 0;  // the generation whose folder was read last
        CatalogueStamp tried;
        std::int64_t triedCovers = -1;
        std::unique_lock lock(shared->mutex);
        while (!shared->stop) {
            const std::filesystem::path folder = shared->folder;
            const unsigned long long generation = shared->generation;
            lock.unlock();
            const CatalogueStamp version =
                folder.empty() ? CatalogueStamp() : KindleCatalogueStamp(folder);
            const std::int64_t covers = folder.empty() ? -1 : CoversFolderTime(folder);
            std::optional<CatalogueNotes> notes;
            // The stamp taken before the reading: a file written meanwhile is read again.
            CatalogueStamp read = version;
            if (generation != seen) {
                // A folder newly watched lands what it holds, no catalogue included.
                notes = ReadCatalogueNotes(folder, &read);
                if (!notes) notes.emplace();
            } else if (version.Known() && (version != tried || covers != triedCovers)) {
                // A reading that fails here leaves notes empty, and what landed before stands.
                notes = ReadCatalogueNotes(folder, &read);
            }
            seen = generation;
            tried = read;
            triedCovers = covers;
            lock.lock();
            // Watch may have changed the folder during the reading. The result is then dropped,
            // and the wait below ends at once because its condition already holds.
            if (notes && shared->watch != nullptr && generation == shared->generation) {
                ThreadedCatalogueWatch* const watch = shared->watch;
                QMetaObject::invokeMethod(
                    watch,
                    [watch, generation, notes = std::move(*notes)]() mutable {
                        watch->Deliver(generation, std::move(notes));
                    },
                    Qt::QueuedConnection);
            }
            shared->wake.wait_for(lock, interval,
                                  [&] { return shared->stop || shared->generation != generation; });
        }
    };
    try {
        StartWorker(look);
    } catch (const std::system_error&) {
        // No thread to be had: the list shows what the store gives, as without a catalogue.
    }
}

void ThreadedCatalogueWatch::Deliver(unsigned long long generation, CatalogueNotes&& notes) {
    // A call can still be queued when Watch moves on: notes read for generation 1 arrive after
    // generation_ became 2 and are dropped.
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
    // Unlike Watch, which lands empty notes when there is no whole catalogue, a later look keeps
    // the earlier ones.
    if (notes && land_) land_(std::move(*notes));
}
