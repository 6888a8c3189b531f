#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/book_record.h"
#include "library/text.h"
#include "platform/shell_actions.h"
#include "support/manual_timer_service.h"
#include "support/scripted_modals.h"
#include "support/scripted_prompter.h"
#include "session/catalogue_watch.h"
#include "ui/dialog_seams.h"
#include "ui/step_runner.h"
#include "ui/tomeshel_dlg.h"

// Shell requests are recorded and never reach the desktop.
class RecordingShell : public ShellActions {
public:
    OpenFileResult OpenFile(const std::filesystem::path& path) override {
        Record(u"open " + TextFromPath(path));
        return openResult;
    }
    bool OpenUrl(const std::u16string& url) override { return Record(u"url " + url); }
    bool DeleteFolderTree(const std::filesystem::path& path) override {
        return Record(u"delete " + TextFromPath(path));
    }
    std::u16string BrowseForFolder(const std::u16string& start,
                                   const std::u16string& title) override {
        Record(u"browse " + start + u" | " + title);
        return browseAnswer;
    }
    std::filesystem::path ChooseSaveFile(const std::u16string& suggestedName,
                                         const std::u16string& title) override {
        Record(u"save " + suggestedName + u" | " + title);
        return PathFromText(saveAnswer);
    }
    std::u16string browseAnswer;  // the folder the user picks; empty for a cancel
    std::u16string saveAnswer;    // the file the user names to save; empty for a cancel
    std::vector<std::u16string> requests;
    OpenFileResult openResult = OpenFileResult::Opened;

private:
    bool Record(std::u16string request) {
        requests.push_back(std::move(request));
        return false;
    }
};

class RecordingSplash : public SplashView {
public:
    void Hide() override { ++hides; }
    int hides = 0;
};

// A program folder of its own (data/, thumb/, image/newicon.png) and a content folder named
// in the settings file, so that a window started here reads and writes only in them.
class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::u16string Folder() const;  // the program folder, ending with "/"
    QString HomePath() const;       // the user's home folder while the test runs (empty)
    QString ContentPath() const;

    // A book folder in the content folder: ID followed by "_EBOK".
    void AddBookFolder(const std::u16string& id);
    // A book as an earlier run stored it: book data file and, when size is given, a cover.
    void StoreBook(const BookRecord& record, QSize cover = {}, QColor colour = Qt::blue);
    void StoreCover(const std::u16string& id, QSize size, QColor colour);
    // The shelf data file of an earlier run.
    void StoreShelves(const ShelfRecords& shelves);
    void WriteSettings(const std::u16string& text);  // lines with CR LF, as stored

    // Constructs the window with the test seams and runs its start-up.
    CtomeshelDlg& Open();

    QTemporaryDir dir_;
    ManualTimerService timers_;
    ScriptedPrompter prompter_;
    RecordingShell shell_;
    RecordingSplash splash_;
    // Steps run inside the timer tick, so that a tick of the manual clock lands its step.
    InlineStepRunner steps_;
    ScriptedModals modals_;
    // The reading app's catalogue, read at once on the test's thread: none unless a test
    // names a cache folder.
    InlineCatalogueWatch catalogue_;
    std::unique_ptr<CtomeshelDlg> window_;

private:
    QByteArray savedHome_;
    bool hadHome_ = false;
};

// A fetched record with the given ID and title.
BookRecord Book(const std::u16string& id, const std::u16string& title = u"", int getted = 1);
