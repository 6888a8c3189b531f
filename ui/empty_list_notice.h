#pragma once

#include <QStringList>
#include <string>

// What the All tab's empty list says about the content folder, line by line: why there is
// nothing to show and, when the folder is missing, where to set another. Empty when the
// folder holds books (the list fills as they are loaded).
QStringList EmptyListNotice(bool folderListed, bool holdsBooks, const std::u16string& folder);
