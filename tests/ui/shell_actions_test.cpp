/*
 * Runs the desktop actions and the Wine launch lookup for real, mostly on temporary folders that
 * vanish with each test. Refusals come back as false, a missing file as a result value and a path
 * outside any Wine prefix as an empty optional. Every path goes through one helper that turns Qt
 * text into a filesystem path.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "library/text.h"
#include "platform/qt/desktop_shell_actions.h"
#include "platform/wine_launch.h"

namespace {

std::filesystem::path Path(const QString& text) { return PathFromText(text.toStdU16String()); }

// Every address here is expected to be refused, the plain http one included, so a passing run
// opens no browser.
TEST(DesktopShellActions, OnlyWebPagesOpenInTheBrowser) {
    DesktopShellActions shell;
    for (const char16_t* address :
         {u"file:///etc/passwd", u"javascript:alert(1)", u"/usr/bin/xterm",
          u"http://www.example.com/dp/B00EXAMPLE", u""})
        EXPECT_FALSE(shell.OpenUrl(address)) << QString::fromUtf16(address).toStdString();
}

TEST(DesktopShellActions, DeletesATreeButNeverTheRoot) {
    DesktopShellActions shell;
    EXPECT_FALSE(shell.DeleteFolderTree(u""));
    EXPECT_FALSE(shell.DeleteFolderTree(u"/"));
    // Names the root only once the dot is resolved, so comparing the text with "/" would not catch
    // it.
    EXPECT_FALSE(shell.DeleteFolderTree(u"/./"));

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data/B00EXAMPLE")));
    QFile file(dir.filePath(QStringLiteral("data/B00EXAMPLE/data.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Windows does not delete a file that is still open.
    file.close();
    EXPECT_TRUE(shell.DeleteFolderTree(Path(dir.filePath(QStringLiteral("data")))));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("data"))).exists());
}

TEST(WineLaunch, ABookInsideAPrefixStartsThroughThatPrefix) {
    QTemporaryDir dir;
    const QString content =
        dir.filePath(QStringLiteral("prefix/drive_c/users/me/Documents/My Kindle Content"));
    // Only the folder is made, not the .azw file: the launch is worked out without the book being
    // there.
    ASSERT_TRUE(QDir().mkpath(content + QStringLiteral("/B00EXAMPLE_EBOK")));
    const std::filesystem::path book =
        Path(content + QStringLiteral("/B00EXAMPLE_EBOK/B00EXAMPLE_EBOK.azw"));

    const std::optional<WineLaunch> launch = WineLaunchFor(book);
    ASSERT_TRUE(launch.has_value());
    EXPECT_EQ(launch->file, book);
    // The prefix is the folder that holds drive_c, here <temp>/prefix.
    EXPECT_EQ(launch->prefix, Path(dir.filePath(QStringLiteral("prefix"))));

    EXPECT_FALSE(WineLaunchFor(Path(dir.filePath(QStringLiteral("elsewhere/book.azw")))));
}

TEST(DesktopShellActions, AMissingBookFileIsReportedAsMissing) {
    DesktopShellActions shell;
    QTemporaryDir dir;
    EXPECT_EQ(shell.OpenFile(Path(dir.filePath(QStringLiteral("none.azw")))),
              OpenFileResult::NotFound);
    // A folder exists but is no book file, so it counts as not found too.
    EXPECT_EQ(shell.OpenFile(Path(dir.path())), OpenFileResult::NotFound);
    EXPECT_EQ(shell.OpenFile(""), OpenFileResult::NotFound);
}

}  // namespace
