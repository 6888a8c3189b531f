/*
 * Applies one catalogue reading to the All list, then to each shelf.
 */
#include "session/catalogue_landing.h"

#include "fetch/kept_comment.h"

CatalogueChanges AttachNotesToLists(LibraryLists& lists, const CatalogueNotes& notes,
                                    const ShelfRecord* shown) {
    CatalogueChanges changes;
    changes.all = AttachCatalogueNotes(lists.BookList, notes);
    TakeKeptComments(changes.all.gainedRow);
    for (ShelfRecord& shelf : lists.ShelfList) {
        NoteChanges onShelf = AttachCatalogueNotes(shelf.books, notes);
        // Matched by address: shown must point into lists.ShelfList, and nullptr matches no shelf.
        if (&shelf == shown) changes.onShownShelf = std::move(onShelf);
    }
    return changes;
}
