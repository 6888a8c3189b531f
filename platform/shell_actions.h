#pragma once

#include <filesystem>
#include <string>

// How opening a file went.
enum class OpenFileResult {
    Opened,
    NotFound,    // there is no such file
    NoWine,      // the file lies in a Wine prefix, but no wine program can be found
    NotStarted,  // no program could be started for it
};

// What the program asks of the desktop shell. Files and folders are named by paths, which
// carry any name the system has, also one that is no valid text. The window uses the desktop's own
// handlers; tests record the requests instead.
class ShellActions {
public:
    virtual ~ShellActions() = default;
    // Opens a local file with the application the desktop associates with it; a file inside
    // a Wine prefix with the Windows application that prefix associates with it.
    virtual OpenFileResult OpenFile(const std::filesystem::path& path) = 0;
    // Opens an https address in the browser; other schemes are refused.
    virtual bool OpenUrl(const std::u16string& url) = 0;
    // Deletes a folder with everything in it; refuses an empty path and a root folder.
    virtual bool DeleteFolderTree(const std::filesystem::path& path) = 0;
    // Lets the user pick a folder in the desktop's folder chooser titled title, opened on
    // start (nothing preselected when start is empty); empty when cancelled.
    virtual std::u16string BrowseForFolder(const std::u16string& start,
                                           const std::u16string& title) = 0;
    // Lets the user name a file to write in the desktop's save dialog titled title, with
    // suggestedName filled in; an existing file is chosen only once the user confirmed its
    // replacement there. Empty when cancelled.
    virtual std::filesystem::path ChooseSaveFile(const std::u16string& suggestedName,
                                                 const std::u16string& title) = 0;
};
