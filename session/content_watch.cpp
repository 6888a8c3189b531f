/*
 * Reports changes of a folder through Qt's watcher, and lists the content folder on a worker or at
 * once. The threaded lister numbers its requests: a worker posts its result to the lister's
 * thread, where only the latest number lands.
 */
#include "session/content_watch.h"

#include <QFileSystemWatcher>
#include <mutex>
#include <system_error>

#include "library/text.h"
#include "scan/content_scan.h"
#include "session/worker_threads.h"

namespace {

// The stop function is left empty, so a listing begun here is not broken off.
ContentListing ListNow(const std::u16string& folder, const KnownFolderDates* earlier) {
    ContentListing listing;
    listing.listed = ListBookFolders(folder, listing.folders, {}, &listing.stamp, earlier);
    return listing;
}

}  // namespace

FolderWatch::FolderWatch(QObject* parent) : QObject(parent) {}

FolderWatch::~FolderWatch() = default;

void FolderWatch::Watch(const std::filesystem::path& folder, std::function<void()> changed,
                        bool withParent) {
    // Must come before changed_ is set, because Release clears it.
    Release();
    changed_ = std::move(changed);
    if (folder.empty()) return;
    watcher_ = std::make_unique<QFileSystemWatcher>();
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, this,
                     [this](const QString&) {
                         if (changed_) changed_();
                     });
    watcher_->addPath(QString::fromStdU16String(TextFromPath(folder)));
    // The system does not always tell of the watched folder itself going (renamed, a drive
    // unplugged): its parent's change does.
    const std::filesystem::path parent = folder.parent_path();
    // A root folder is its own parent and is not added twice.
    if (withParent && !parent.empty() && parent != folder)
        watcher_->addPath(QString::fromStdU16String(TextFromPath(parent)));
    folder_ = QString::fromStdU16String(TextFromPath(folder));
}

void FolderWatch::Release() {
    watcher_.reset();
    changed_ = nullptr;
}

// Qt leaves out a path it could not add or whose folder has gone, so this is false then, even
// while the parent is still watched.
bool FolderWatch::Watching() const { return watcher_ && watcher_->directories().contains(folder_); }

// Outlives the lister for as long as a worker holds it; the mutex guards only the pointer, not the
// listing.
struct ThreadedContentLister::Shared {
    std::mutex mutex;
    ThreadedContentLister* lister = nullptr;  // nullptr once the lister is gone
};

ThreadedContentLister::ThreadedContentLister(QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>()) {
    shared_->lister = this;
}

ThreadedContentLister::~ThreadedContentLister() {
    // Waits at most for a worker that is posting, since the folder is listed before the lock is
    // taken.
    const std::lock_guard lock(shared_->mutex);
    shared_->lister = nullptr;
}

void ThreadedContentLister::List(const std::u16string& folder, EarlierDates earlier, Landing land) {
    land_ = std::move(land);
    const unsigned long long generation = ++generation_;
    const std::shared_ptr<Shared> shared = shared_;
    // Captures the shared state and not this, as the lister may be gone when the listing ends.
    const std::function<void()> work = [shared, generation, folder, earlier] {
        ContentListing listing = ListNow(folder, earlier.get());
        // Posted while the lister cannot go: once gone, Qt drops what was posted to it.
        const std::lock_guard lock(shared->mutex);
        ThreadedContentLister* const lister = shared->lister;
        if (lister == nullptr) return;
        QMetaObject::invokeMethod(
            lister,
            [lister, generation, listing = std::move(listing)]() mutable {
                // Runs on the lister's thread, as List does, so generation_ needs no lock. If
                // listing 1 ends after listing 2 was asked for, 1 differs from 2 and is dropped.
                if (generation == lister->generation_ && lister->land_)
                    lister->land_(std::move(listing));
            },
            Qt::QueuedConnection);
    };
    try {
        StartWorker(work);
    } catch (const std::system_error&) {
        // No thread to be had: listed here, and landed as a listing made off the thread would.
        work();
    }
}

void InlineContentLister::List(const std::u16string& folder, EarlierDates earlier, Landing land) {
    // Lands before List returns, so no older listing can be pending and no number is needed.
    land(ListNow(folder, earlier.get()));
}
