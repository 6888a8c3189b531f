#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The program's command line: --help, --version and --export FILE. Qt's own
// options (-platform, -style, ...) are taken by the application object.

// What the program prints and its exit code when it should not start.
struct CommandLineAnswer {
    QString output;  // for standard output
    QString error;   // for standard error
    int exitCode = 0;
};

// Before the application object exists (so that --help and --version need no display):
// the answer to --help or --version among arguments, nothing otherwise. Options that are not
// understood are let through here, as they may be Qt's own. filesFolder is named in the help.
std::optional<CommandLineAnswer> AnswerInformationRequest(const QStringList& arguments,
                                                          const QString& filesFolder);

// The file named by --export, when the arguments ask for the export (which needs no display
// and no window); nothing otherwise.
std::optional<QString> ExportRequest(const QStringList& arguments);

// After the application object has taken Qt's own options out: an error answer for anything
// left that the program does not understand, nothing when all is well.
std::optional<CommandLineAnswer> RejectUnknownArguments(const QStringList& arguments);

// The arguments as the program got them, the program name first.
QStringList ArgumentsOf(int argc, char** argv);
