#pragma once

#include <QString>
#include <QStringView>

// How a screen reader reads the cover list: a row as a person would read it aloud, and the
// cover cell as the cover of its title (never the row key the cell holds for drawing).

// The cover cell's name: "<title>の表紙", or "表紙" for a row without a title.
QString CoverReading(QStringView title);

// The whole row: title, volume ("3巻"), author, date and comment, those that are there,
// joined by "、", and "新着" when the row has the new badge. A book shown from the reading
// app's catalogue has no volume of its own (its title carries it).
QString RowReading(QStringView rowKey, QStringView title, QStringView volume, QStringView author,
                   QStringView date, QStringView comment);
