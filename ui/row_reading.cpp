/*
 * Joins a row's texts into one phrase, with the flag inside the row key deciding on volume and
 * badge. Title "本", volume "3", flag "1" and nothing else give "本、3巻、新着".
 */
#include "ui/row_reading.h"

#include <QStringList>

#include "ui/row_key.h"

QString CoverReading(QStringView title) {
    if (title.trimmed().isEmpty()) return QString::fromUtf16(u"表紙");
    return title.toString() + QString::fromUtf16(u"の表紙");
}

QString RowReading(QStringView rowKey, QStringView title, QStringView volume, QStringView author,
                   QStringView date, QStringView comment) {
    const RowKeyParts key = SplitRowKey(rowKey.toString().toStdU16String());
    QStringList parts;
    // Skips text that is blank or only spaces, so no two "、" meet in the result.
    const auto add = [&parts](QStringView text) {
        if (!text.trimmed().isEmpty()) parts << text.toString();
    };
    add(title);
    if (key.flag != kNoDataFlag && !volume.isEmpty())
        parts << volume.toString() + QString::fromUtf16(u"巻");
    add(author);
    add(date);
    add(comment);
    if (key.flag == u"1") parts << QString::fromUtf16(u"新着");
    return parts.join(QString::fromUtf16(u"、"));
}
