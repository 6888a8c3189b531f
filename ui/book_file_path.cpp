/*
 * Joins a content folder and a book ID into one path, giving an empty string when either is
 * refused.
 */
#include "ui/book_file_path.h"

#include "fetch/book_data_file.h"

std::u16string BookFilePath(const std::u16string& contentFolder, const std::u16string& id) {
    if (!IsSafeBookId(id) || contentFolder.empty()) return {};
    std::u16string folder = contentFolder;
    if (folder.back() != u'/' && folder.back() != u'\\') folder += u'/';
    return folder + id + u"_EBOK/" + id + u"_EBOK.azw";
}
