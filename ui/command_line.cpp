/*
 * Turns the program's arguments into an answer to print, an export target or a refusal. Each
 * request function parses the list afresh with its own Parser and gives nothing when the arguments
 * do not concern it. The two early ones ignore parse errors, and RejectUnknownArguments is the one
 * that reports them.
 */
#include "ui/command_line.h"

#include <QCommandLineParser>

#include "platform/program_arguments.h"

namespace {

// parser stays declared before help and version: members are initialised in declaration order, and
// both options come from calls on it.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;
    QCommandLineOption exportList{QStringList{QStringLiteral("export")},
                                  QStringLiteral("Writes the list of books and shelves to FILE "
                                                 "as CSV and ends, without a window."),
                                  QStringLiteral("FILE.csv")};

    Parser() : help(parser.addHelpOption()), version(parser.addVersionOption()) {
        parser.addOption(exportList);
        parser.setApplicationDescription(
            QStringLiteral("とめしぇる %1: a bookshelf organiser for the e-books that the "
                           "Kindle for PC reading app keeps in its content folder.")
                .arg(QStringLiteral(TOMESHEL_VERSION)));
        // Qt's options are single-dash words: read them as words, not as bundles of letters
        // (-reverse must not read as -v).
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    }
};

QString UsageHint() { return QStringLiteral("Try 'tomeshel --help'.\n"); }

}  // namespace

std::optional<CommandLineAnswer> AnswerInformationRequest(const QStringList& arguments,
                                                          const QString& filesFolder) {
    Parser p;
    p.parser.parse(arguments);  // unknown options are judged after Qt has taken its own
    // Asked before the version, so --help and --version together give the help alone.
    if (p.parser.isSet(p.help)) {
        return CommandLineAnswer{
            p.parser.helpText() +
                QStringLiteral("\nSettings, shelves and fetched book data are kept in\n  %1\n"
                               "The Kindle content folder to scan is chosen under 設定 > "
                               "環境設定, or as \"content-path\" in tomeshel.ini there.\n")
                    .arg(filesFolder),
            {},
            0};
    }
    if (p.parser.isSet(p.version)) {
        return CommandLineAnswer{
            QStringLiteral("tomeshel %1\n").arg(QStringLiteral(TOMESHEL_VERSION)), {}, 0};
    }
    return std::nullopt;
}

std::optional<QString> ExportRequest(const QStringList& arguments) {
    Parser p;
    p.parser.parse(arguments);
    if (!p.parser.isSet(p.exportList)) return std::nullopt;
    // With --export given several times, Qt returns the last value.
    return p.parser.value(p.exportList);
}

std::optional<CommandLineAnswer> RejectUnknownArguments(const QStringList& arguments) {
    Parser p;
    if (!p.parser.parse(arguments))
        return CommandLineAnswer{
            {}, QStringLiteral("tomeshel: %1\n").arg(p.parser.errorText()) + UsageHint(), 2};
    // The program name and option values are not counted here: in "tomeshel --export a.csv b.csv"
    // only b.csv is left over, and the answer names it with exit code 2.
    const QStringList extra = p.parser.positionalArguments();
    if (!extra.isEmpty()) {
        return CommandLineAnswer{
            {},
            QStringLiteral("tomeshel: unexpected argument '%1'\n").arg(extra.first()) + UsageHint(),
            2};
    }
    return std::nullopt;
}

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    // When the platform gives the wide arguments, argc and argv are not used; the narrow ones are
    // decoded in the local 8-bit encoding, which may not hold every character of a file name.
    if (const auto wide = WideProgramArguments()) {
        for (const std::u16string& argument : *wide)
            arguments << QString::fromStdU16String(argument);
        return arguments;
    }
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}
