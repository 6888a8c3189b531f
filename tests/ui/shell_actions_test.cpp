#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/qt/desktop_shell_actions.h"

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

}  // namespace
