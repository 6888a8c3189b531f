#include "library/paths.h"

#include "library/text.h"
#include "platform/program_location.h"
#include "platform/user_account.h"

std::u16string ContentFolder;

namespace {

std::u16string programFolderOverride;

std::u16string WithSeparator(std::u16string folder) {
    if (folder.empty() || (folder.back() != u'/' && folder.back() != u'\\')) folder += u'/';
    return folder;
}

}  // namespace

std::u16string ProgramFolder() {
    if (!programFolderOverride.empty()) return programFolderOverride;
    static const std::u16string executableFolder = WithSeparator(TextFromPath(ExecutableFolder()));
    return executableFolder;
}

void OverrideProgramFolder(const std::u16string& folder) {
    programFolderOverride = folder.empty() ? folder : WithSeparator(folder);
}

std::u16string DataFolder() { return ProgramFolder() + u"data/"; }

std::u16string ThumbFolder() { return ProgramFolder() + u"thumb/"; }

ProgramPaths ComputePaths() {
    const std::u16string folder = ProgramFolder();
    return ProgramPaths{folder + u"tomeshel.ini", folder + u"tomeshel.dat", folder, folder};
}

void SetDefaultContentFolder() { ContentFolder = TextFromPath(DefaultKindleContentFolder()); }
