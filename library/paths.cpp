/*
 * Keeps the chosen program and image folders in strings shared by the whole process and joins file
 * names to them as plain text. An empty choice means the executable's folder. Folders get their
 * closing separator when they are set, so the functions below can append names directly.
 */
#include "library/paths.h"

#include "library/text.h"
#include "platform/program_location.h"
#include "platform/user_account.h"

std::u16string ContentFolder;

namespace {

std::u16string programFolderChosen;
std::u16string imageBaseChosen;

// An empty folder would become "/", the root.
std::u16string WithSeparator(std::u16string folder) {
    if (folder.empty() || (folder.back() != u'/' && folder.back() != u'\\')) folder += u'/';
    return folder;
}

// Worked out at the first call and kept from then on.
const std::u16string& ExecutableFolderText() {
    static const std::u16string folder = WithSeparator(TextFromPath(ExecutableFolder()));
    return folder;
}

}  // namespace

std::u16string ProgramFolder() {
    return programFolderChosen.empty() ? ExecutableFolderText() : programFolderChosen;
}

std::u16string ImageBaseFolder() {
    return imageBaseChosen.empty() ? ExecutableFolderText() : imageBaseChosen;
}

// An empty argument is stored empty, without a separator, since emptiness brings back the
// executable's folder.
void SetProgramFolders(const std::u16string& programFolder, const std::u16string& imageBase) {
    programFolderChosen = programFolder.empty() ? programFolder : WithSeparator(programFolder);
    imageBaseChosen = imageBase.empty() ? imageBase : WithSeparator(imageBase);
}

void OverrideProgramFolder(const std::u16string& folder) { SetProgramFolders(folder, folder); }

std::u16string DataFolder() { return ProgramFolder() + u"data/"; }

std::u16string ThumbFolder() { return ProgramFolder() + u"thumb/"; }

ProgramPaths ComputePaths() {
    const std::u16string folder = ProgramFolder();
    return ProgramPaths{
        folder + u"tomeshel.ini", folder + u"tomeshel.dat", folder,
        ImageBaseFolder(),        folder + u"tomeshel.idx", folder + u"tomeshel.cat"};
}

void SetDefaultContentFolder() { ContentFolder = TextFromPath(DefaultKindleContentFolder()); }
