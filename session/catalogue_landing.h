#pragma once

#include "fetch/catalogue_notes.h"
#include "session/library_lists.h"

// What a reading of the reading app's catalogue changes in the lists: the All list's rows, and
// those of the shelf shown (the other shelves take the notes too, unseen).
struct CatalogueChanges {
    NoteChanges all;
    NoteChanges onShownShelf;
};

// Gives every record of the All list and of every shelf the note of its ID (or none). A book of
// the All list that gains a row takes the comment typed for it in an earlier run, which waited
// for its fetch. shown: the shelf whose tab is shown, or nullptr.
CatalogueChanges AttachNotesToLists(LibraryLists& lists, const CatalogueNotes& notes,
                                    const ShelfRecord* shown);
