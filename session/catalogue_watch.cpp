/*
 * Turns a cache folder's catalogue into notes, from the kept copy when that still answers for the
 * version on disk, else from the catalogue itself. The threaded watch runs one worker loop that
 * shares a locked state with the window's side. Each Watch call raises a generation number, and a
 * reading lands only if it carries the current one, checked before posting and again on delivery.
 * The inline watch reads on the caller's thread instead.
 */
#include "session/catalogue_watch.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>

#include "fetch/kept_catalogue_notes.h"
#include "fetch/kindle_cache.h"
#include "platform/atomic_file.h"
#include "platform/file_stamp.h"
#include "session/worker_threads.h"

namespace {

// When the cover cache's folder last changed (a cover added or replaced); -1 when it cannot be
// looked up. The reading app downloads covers after it has written the catalogue.
std::int64_t CoversFolderTime(const std::filesystem::path& cacheFolder) {
    return FolderChangeTime(cacheFolder / "covers").value_or(-1);
}

}  // namespace

CatalogueReading ReadCatalogueNotes(const std::filesystem::path& cacheFolder,
                                    const std::filesystem::path& kept) {
    CatalogueReading reading;
    if (cacheFolder.empty()) return reading;
    // Taken before the reading: a catalogue or cover written meanwhile is read again next time.
    const CatalogueVersion version{KindleCatalogueStamp(cacheFolder),
                                   CoversFolderTime(cacheFolder)};
    if (!kept.empty() && version.catalogue.Known()) {
        reading.notes = ReadKeptNotes(kept, cacheFolder, version);
        if (reading.notes) {
            // keep stays empty here, so a copy just read is not written back.
            reading.stamp = version.catalogue;
            return reading;
        }
    }
    const KindleCache cache = ReadKindleCache(cacheFolder);
    reading.stamp = cache.stamp;
    // The stamp is set even without notes, so the worker can tell that this version was already
    // tried.
    if (cache.catalogue.outcome != KindleCatalogue::Outcome::Whole) return reading;
    reading.notes = NotesOfCatalogue(cache.catalogue);
    // If the catalogue changed between the stamp and the reading, the notes would be kept under
    // the wrong version, so no copy is made.
    if (!kept.empty() && cache.stamp == version.catalogue)
        reading.keep = KeptNotesBytes(*reading.notes, cacheFolder, version);
    return reading;
}

void KeepCatalogueNotes(const std::filesystem::path& kept, const std::string& bytes) {
    if (!kept.empty() && !bytes.empty()) WriteFileAtomically(kept, bytes);
}

// Owned by the watch and the worker together, since the destructor does not wait for the thread.
// The mutex guards every field below it.
struct ThreadedCatalogueWatch::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::filesystem::path folder;
    std::filesystem::path kept;
    unsigned long long generation = 0;
    ThreadedCatalogueWatch* watch = nullptr;  // nullptr once the watch is gone
};

ThreadedCatalogueWatch::ThreadedCatalogueWatch(QObject* parent, std::chrono::milliseconds interval)
    : QObject(parent), shared_(std::make_shared<Shared>()), interval_(interval) {
    shared_->watch = this;
}

ThreadedCatalogueWatch::~ThreadedCatalogueWatch() {
    {
        // Once this lock is held, the worker has either posted already or will find watch null.
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
        shared_->watch = nullptr;
    }
    shared_->wake.notify_all();
}

void ThreadedCatalogueWatch::Watch(const std::filesystem::path& cacheFolder,
                                   const std::filesystem::path& kept, Landing land) {
    land_ = std::move(land);
    bool start = false;
    {
        std::lock_guard lock(shared_->mutex);
        // Generation 0 means no Watch call yet: only the first one starts the worker, later ones
        // redirect it.
        start = shared_->generation == 0;
        shared_->folder = cacheFolder;
        shared_->kept = kept;
        // The window's side keeps its own copy, so Deliver can compare without the lock.
        generation_ = ++shared_->generation;
    }
    shared_->wake.notify_all();
    if (!start) return;
    const std::shared_ptr<Shared> shared = shared_;
    const auto look = [shared, interval = interval_] {
        // Watch numbers from 1, so 0 makes the first pass read.
        unsigned long long seen = 0;  // the generation whose folder was read last
        CatalogueStamp tried;
        std::int64_t triedCovers = -1;
        std::unique_lock lock(shared->mutex);
        while (!shared->stop) {
            const std::filesystem::path folder = shared->folder;
            const std::filesystem::path kept = shared->kept;
            const unsigned long long generation = shared->generation;
            // The disk is read unlocked, or a Watch call would block the window meanwhile.
            lock.unlock();
            const CatalogueStamp version =
                folder.empty() ? CatalogueStamp() : KindleCatalogueStamp(folder);
            const std::int64_t covers = folder.empty() ? -1 : CoversFolderTime(folder);
            CatalogueReading reading;
            // The stamp taken before the reading: a file written meanwhile is read again.
            reading.stamp = version;
            if (generation != seen) {
                // A folder newly watched lands what it holds, no catalogue included.
                reading = ReadCatalogueNotes(folder, kept);
                // Empty notes clear what the previous folder had landed.
                if (!reading.notes) reading.notes.emplace();
            } else if (version.Known() && (version != tried || covers != triedCovers)) {
                // With the same catalogue, a covers time going from 100 to 105 is enough to read
                // again; a catalogue without a known stamp is not read, and the last notes stay.
                reading = ReadCatalogueNotes(folder, kept);
            }
            std::optional<CatalogueNotes>& notes = reading.notes;
            seen = generation;
            // A reading that failed counts as tried too: a broken file is left alone until its
            // stamp or the covers' time changes.
            tried = reading.stamp;
            triedCovers = covers;
            lock.lock();
            // The folder may have been changed while the lock was off; notes of the old one are
            // dropped here.
            if (notes && shared->watch != nullptr && generation == shared->generation) {
                ThreadedCatalogueWatch* const watch = shared->watch;
                // Posted under the lock, which the destructor needs to clear watch, so the object
                // still exists at this point.
                QMetaObject::invokeMethod(
                    watch,
                    [watch, generation, notes = std::move(*notes)]() mutable {
                        watch->Deliver(generation, std::move(notes));
                    },
                    Qt::QueuedConnection);
            }
            // Kept once the notes are on their way to the window.
            if (!reading.keep.empty()) {
                lock.unlock();
                KeepCatalogueNotes(kept, reading.keep);
                lock.lock();
            }
            // The condition is tested before sleeping, so a stop or a new folder that came during
            // the reading is acted on at once.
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
    // A delivery may already be queued when Watch is called again: it carries 1 while generation_
    // is 2, and is dropped.
    if (generation != generation_ || !land_) return;
    land_(std::move(notes));
}

void InlineCatalogueWatch::Watch(const std::filesystem::path& cacheFolder,
                                 const std::filesystem::path& kept, Landing land) {
    folder_ = fixed_.empty() ? cacheFolder : fixed_;
    kept_ = kept;
    land_ = std::move(land);
    CatalogueReading reading = ReadCatalogueNotes(folder_, kept_);
    KeepCatalogueNotes(kept_, reading.keep);
    land_(reading.notes ? std::move(*reading.notes) : CatalogueNotes());
}

void InlineCatalogueWatch::Look() {
    CatalogueReading reading = ReadCatalogueNotes(folder_, kept_);
    KeepCatalogueNotes(kept_, reading.keep);
    // Unlike Watch, which lands empty notes when nothing could be read, this leaves the last ones
    // standing.
    if (reading.notes && land_) land_(std::move(*reading.notes));
}
