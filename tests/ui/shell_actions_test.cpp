#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/qt/desktop_shell_actions.h"
#include "platform/wine_launch.h"

namespace {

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
    EXPECT_FALSE(shell.DeleteFolderTree(u"/./"));

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data/B00EXAMPLE")));
    QFile file(dir.filePath(QStringLiteral("data/B00EXAMPLE/data.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(shell.DeleteFolderTree(dir.filePath(QStringLiteral("data")).toStdU16String()));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("data"))).exists());
}

TEST(WineLaunch, ABookInsideAPrefixStartsThroughThatPrefix) {
    QTemporaryDir dir;
    const QString content =
        dir.filePath(QStringLiteral("prefix/drive_c/users/me/Documents/My Kindle Content"));
    ASSERT_TRUE(QDir().mkpath(content + QStringLiteral("/B00EXAMPLE_EBOK")));
    const std::u16string book =
        (content + QStringLiteral("/B00EXAMPLE_EBOK/B00EXAMPLE_EBOK.azw")).toStdU16String();

    const std::optional<WineLaunch> launch = WineLaunchFor(book);
    ASSERT_TRUE(launch.has_value());
    EXPECT_EQ(launch->program, u"wine");
    EXPECT_EQ(launch->arguments, (std::vector<std::u16string>{u"start", u"/unix", book}));
    EXPECT_EQ(launch->prefix, dir.filePath(QStringLiteral("prefix")).toStdU16String());

    EXPECT_FALSE(WineLaunchFor(dir.filePath(QStringLiteral("elsewhere/book.azw")).toStdU16String()));
}

TEST(DesktopShellActions, AMissingBookFileIsReportedAsMissing) {
    DesktopShellActions shell;
    QTemporaryDir dir;
    EXPECT_EQ(shell.OpenFile(dir.filePath(QStringLiteral("none.azw")).toStdU16String()),
              OpenFileResult::NotFound);
    EXPECT_EQ(shell.OpenFile(dir.path().toStdU16String()), OpenFileResult::NotFound);
    EXPECT_EQ(shell.OpenFile(u""), OpenFileResult::NotFound);
}

}  // namespace
