/*
 * Picks the notice from two flags; a folder that was not listed gets the missing-folder text
 * whatever holdsBooks says.
 */
#include "ui/empty_list_notice.h"

QStringList EmptyListNotice(bool folderListed, bool holdsBooks, const std::u16string& folder) {
    const QString path = QString::fromStdU16String(folder);
    if (!folderListed) {
        return {QString::fromUtf16(u"Kindle のコンテンツフォルダが見つかりません"), path,
                QString::fromUtf16(u"「設定」→「環境設定」で場所を指定してください。")};
    }
    if (!holdsBooks) return {QString::fromUtf16(u"このフォルダにはまだ本がありません"), path};
    return {};
}
