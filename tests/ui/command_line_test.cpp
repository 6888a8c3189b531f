/*
 * Checks the three functions that judge the command line: one answers requests for help or
 * version, one finds the file to export to, and one refuses what is left over. An empty result
 * means that the function has nothing to say and the start may go on. An answer carries its text
 * and the exit code.
 */
#include "ui/command_line.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// Puts the program name first, as in Qt's own argument list. The words are read as UTF-8 so that a
// Japanese file name arrives whole.
QStringList Args(std::initializer_list<const char*> words) {
    QStringList list{QStringLiteral("tomeshel")};
    for (const char* word : words) list << QString::fromUtf8(word);
    return list;
}

TEST(CommandLine, HelpAndVersionAnswerBeforeAnythingStarts) {
    for (const auto& args : {Args({"--version"}), Args({"-v"}), Args({"-version"})}) {
        const auto answer = AnswerInformationRequest(args, QStringLiteral("/x"));
        ASSERT_TRUE(answer) << args.join(' ').toStdString();
        // The whole output has to be one line, such as "tomeshel 1.2" with its line end; the
        // numbers themselves are left open.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^tomeshel \\d+\\.\\d+\\n$"))
                        .match(answer->output)
                        .hasMatch())
            << answer->output.toStdString();
        EXPECT_EQ(answer->exitCode, 0);
    }
    for (const auto& args :
         {Args({"--help"}), Args({"-h"}), Args({"-platform", "offscreen", "--help"})}) {
        // Help is found behind another option and its value too. The folder handed in must turn up
        // in the text.
        const auto answer =
            AnswerInformationRequest(args, QStringLiteral("/home/u/.local/share/tomeshel"));
        ASSERT_TRUE(answer) << args.join(' ').toStdString();
        EXPECT_TRUE(answer->output.contains(QStringLiteral("--version")));
        EXPECT_TRUE(answer->output.contains(QStringLiteral("/home/u/.local/share/tomeshel")));
        EXPECT_EQ(answer->exitCode, 0);
    }
}

TEST(CommandLine, QtOptionsPassAndTheRestIsRefused) {
    // Qt's own single-dash words are no bundles of letters: -reverse holds a v but is no -v.
    for (const auto& args : {Args({}), Args({"-platform", "offscreen"}), Args({"-reverse"}),
                             Args({"-style", "fusion"})}) {
        EXPECT_FALSE(AnswerInformationRequest(args, QString())) << args.join(' ').toStdString();
    }
    EXPECT_FALSE(RejectUnknownArguments(Args({})));
    for (const auto& args : {Args({"--bogus"}), Args({"book.azw"})}) {
        const auto answer = RejectUnknownArguments(args);
        ASSERT_TRUE(answer) << args.join(' ').toStdString();
        // A refusal ends with code 2 and writes to the error text alone, so standard output stays
        // empty for a script that reads it. The message points to --help.
        EXPECT_EQ(answer->exitCode, 2);
        EXPECT_TRUE(answer->output.isEmpty());
        EXPECT_TRUE(answer->error.contains(QStringLiteral("--help")));
    }
}

TEST(CommandLine, ExportNamesItsFile) {
    // The file name may follow as its own word or after an equals sign, where spaces belong to it,
    // and one dash does as well as two. Without an export option the result is nullopt, which
    // differs from an empty name.
    const struct {
        QStringList args;
        std::optional<QString> file;
    } cases[] = {
        {Args({"--export", "本.csv"}), QString::fromUtf16(u"本.csv")},
        {Args({"--export=/tmp/a b.csv"}), QStringLiteral("/tmp/a b.csv")},
        {Args({"-platform", "offscreen", "-export", "x.csv"}), QStringLiteral("x.csv")},
        {Args({}), std::nullopt},
        {Args({"--version"}), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExportRequest(c.args), c.file) << c.args.join(' ').toStdString();
        // Qt's own options are taken out before the rest is judged.
        if (c.file && !c.args.contains(QStringLiteral("-platform"))) {
            EXPECT_FALSE(RejectUnknownArguments(c.args));
        }
    }
    EXPECT_TRUE(RejectUnknownArguments(Args({"--export"})));  // no file named
}

}  // namespace
