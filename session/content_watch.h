#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

#include "library/book_record.h"
#include "library/folder_listing_stamp.h"
#include "scan/content_scan.h"

class QFileSystemWatcher;

// Tells when a folder changes: an entry made, removed or renamed, and with its parent watched
// too, the folder itself gone or back. The system's own change notification (through Qt's
// watcher); a folder that goes stops being watched: Watch it again once back.
class FolderWatch : public QObject {
public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;
    // Watches folder from now on (an empty path: nothing); changed is called on the window's
    // thread at each change. Without withParent the folder's own going may pass unnoticed.
    void Watch(const std::filesystem::path& folder, std::function<void()> changed,
               bool withParent = true);
    void Release();
    bool Watching() const;

private:
    std::unique_ptr<QFileSystemWatcher> watcher_;
    std::function<void()> changed_;
    QString folder_;
};

// What a listing of the content folder found.
struct ContentListing {
    bool listed = false;       // false when the folder could not be listed
    ListedFolders folders;     // every book folder
    FolderListingStamp stamp;  // the listing's
};

// What a listing may take from an earlier one: the dates it found, by ID (or nothing).
using EarlierDates = std::shared_ptr<const KnownFolderDates>;

// Lists the content folder again while the program runs.
class ContentLister {
public:
    using Landing = std::function<void(ContentListing&& listing)>;
    virtual ~ContentLister() = default;
    // Lists folder; the listing lands through land on the window's thread. A listing asked for
    // before this one never lands after it. A book folder dated by earlier, under the same
    // stamp, keeps that date without being looked up.
    virtual void List(const std::u16string& folder, EarlierDates earlier, Landing land) = 0;
};

// On a thread of its own: 20,000 folders take a while on a cold or network disk.
class ThreadedContentLister : public QObject, public ContentLister {
public:
    explicit ThreadedContentLister(QObject* parent = nullptr);
    ~ThreadedContentLister() override;
    void List(const std::u16string& folder, EarlierDates earlier, Landing land) override;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;  // with the workers, which may outlive the lister
    unsigned long long generation_ = 0;
    Landing land_;
};

// At once, inside List: for tests.
class InlineContentLister : public ContentLister {
public:
    void List(const std::u16string& folder, EarlierDates earlier, Landing land) override;
};
