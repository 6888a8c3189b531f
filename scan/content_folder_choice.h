#pragma once

#include <string>

// The content folder for this start, once the settings file has been read. When the file
// named no content folder (a first start), or named the built-in default and that folder is
// not there, the reading app's content folder is looked for in the usual places under Wine
// and taken when found: ContentFolder is replaced, and the settings file keeps it from the
// next save on. A folder that the user set stays, even when it is missing (a drive not
// mounted yet). builtInDefault is what ContentFolder held before the file was read.
// True when ContentFolder was replaced.
bool ChooseContentFolderAtStart(bool settingsNamedFolder, const std::u16string& builtInDefault);
