#pragma once

#include "platform/shell_actions.h"

class QWidget;

// The shell through Qt: QDesktopServices for opening, a folder dialog over parent for
// browsing, std::filesystem for deleting.
class DesktopShellActions : public ShellActions {
public:
    explicit DesktopShellActions(QWidget* parent = nullptr) : parent_(parent) {}

    OpenFileResult OpenFile(const std::filesystem::path& path) override;
    bool OpenUrl(const std::u16string& url) override;
    bool DeleteFolderTree(const std::filesystem::path& path) override;
    std::u16string BrowseForFolder(const std::u16string& start,
                                   const std::u16string& title) override;
    std::filesystem::path ChooseSaveFile(const std::u16string& suggestedName,
                                         const std::u16string& title) override;

private:
    QWidget* parent_;
};
