#pragma once

#include <QObject>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fetch/catalogue_notes.h"
#include "fetch/kindle_cache.h"

// Keeps the reading app's catalogue of a cache folder read: at once, and again whenever the
// file changes (the reading app rewrites it when it syncs). A reading that is not whole (a
// file half written, or broken) lands nothing: the last whole one stays.
class CatalogueWatch {
public:
    using Landing = std::function<void(CatalogueNotes&& notes)>;
    virtual ~CatalogueWatch() = default;
    // Watches cacheFolder from now on (an empty path: no catalogue, which lands as no notes).
    // Readings land through land on the window's thread; a reading of a folder watched before
    // never lands after this. kept, when not empty, is where a copy of the notes is kept (see
    // kept_catalogue_notes.h).
    virtual void Watch(const std::filesystem::path& cacheFolder, const std::filesystem::path& kept,
                       Landing land) = 0;
};

// A reading of the catalogue in cacheFolder: its notes when it could be read whole (nothing
// when it is missing, half written or broken), the version of the file read, and the bytes of
// the copy to keep when the catalogue itself was read (written by KeepCatalogueNotes).
struct CatalogueReading {
    std::optional<CatalogueNotes> notes;
    CatalogueStamp stamp;
    std::string keep;
};

// Reads the copy kept at kept when it was made of the catalogue and covers as they are now,
// else the catalogue. Any thread.
CatalogueReading ReadCatalogueNotes(const std::filesystem::path& cacheFolder,
                                    const std::filesystem::path& kept = {});

// Writes the copy a reading asked to keep; a failure leaves the copy as it was.
void KeepCatalogueNotes(const std::filesystem::path& kept, const std::string& bytes);

// Reads on a thread of its own, looking at the file and the covers' folder every few seconds
// (one status of each): new covers are read with the catalogue again.
class ThreadedCatalogueWatch : public QObject, public CatalogueWatch {
public:
    explicit ThreadedCatalogueWatch(QObject* parent = nullptr,
                                    std::chrono::milliseconds interval = std::chrono::seconds(5));
    ~ThreadedCatalogueWatch() override;
    void Watch(const std::filesystem::path& cacheFolder, const std::filesystem::path& kept,
               Landing land) override;

private:
    struct Shared;
    void Deliver(unsigned long long generation, CatalogueNotes&& notes);
    std::shared_ptr<Shared> shared_;
    std::chrono::milliseconds interval_;
    Landing land_;
    unsigned long long generation_ = 0;
};

// Reads inside Watch and Look, on the calling thread: for tests. A folder given here is
// watched whatever folder the window asks for.
class InlineCatalogueWatch : public CatalogueWatch {
public:
    explicit InlineCatalogueWatch(std::filesystem::path folder = {}) : fixed_(std::move(folder)) {}
    void Watch(const std::filesystem::path& cacheFolder, const std::filesystem::path& kept,
               Landing land) override;
    // Reads the folder watched again and lands what it gives.
    void Look();

private:
    std::filesystem::path fixed_;
    std::filesystem::path folder_;
    std::filesystem::path kept_;
    Landing land_;
};
