// The program's arguments on Windows arrive as wide text: a file name in Japanese reaches the
// export whole, whatever the system's ANSI code page can show.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <filesystem>
#include <random>
#include <string>

#include "platform/user_account.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowsCommandLine, AJapaneseFileNameReachesTheExport) {
    const fs::path folder =
        fs::temp_directory_path() /
        (u"とめしぇる引数-" + fs::path(std::to_string(std::random_device{}())).u16string());
    fs::create_directories(folder);
    const fs::path target = folder / u"本の一覧.csv";
    // The export lists the content folder: the built-in one, made for the test when missing.
    const fs::path content = DefaultKindleContentFolder();
    fs::path made;
    for (fs::path part = content; !part.empty() && !fs::exists(part); part = part.parent_path())
        made = part;
    fs::create_directories(content);

    QProcess program;
    program.start(QStringLiteral(TOMESHEL_PROGRAM),
                  {QStringLiteral("--export"), QString::fromStdU16String(target.u16string())});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(fs::exists(target));
    // Nothing else was written in its place under a name the code page made of it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (!made.empty()) fs::remove_all(made, ignored);
}

}  // namespace
