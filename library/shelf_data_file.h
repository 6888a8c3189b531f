#pragma once

#include <string>

#include "library/book_record.h"

class Prompter;

// What reading the shelf data file needs of the main window.
class ShelfLoadSink {
public:
    virtual ~ShelfLoadSink() = default;
    // A shelf was appended to the shelf list: add its tab at the end.
    virtual void AddShelfTab(const std::u16string& name) = 0;
    // A book was created on a shelf: the cover for it (the cover cache, no download).
    virtual ImageHandle CoverFor(const std::u16string& id) = 0;
};

// The name a shelf called name has once the shelf data file is read back: line breaks as
// spaces, no spaces or tabs at either end. New and renamed shelves take this name, so that
// no two of them load as one.
std::u16string ShelfNameAsStored(const std::u16string& name);

// Merges the shelf data file into shelves. Returns false when the file could not be opened or
// a read error broke off the reading: then not every stored shelf was seen.
bool LoadShelfData(const std::u16string& shelfDataPath, ShelfRecords& shelves, ShelfLoadSink& sink);

// Writes shelves, replacing the file; on failure shows "本棚データの保存に失敗しました。"
// and leaves the previous file as it was. Returns true when the file was written.
bool SaveShelfData(const std::u16string& shelfDataPath, const ShelfRecords& shelves,
                   Prompter& prompter);

// Saves the shelves when the main window closes. When the file was never read in this run
// (the content folder could not be listed), the stored shelves are merged in first, so that
// neither they nor the shelves made in this run are lost.
bool SaveShelvesAtShutdown(const std::u16string& shelfDataPath, const ShelfRecords& shelves,
                           bool fileWasRead, Prompter& prompter);
