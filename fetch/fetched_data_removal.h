#pragma once

#include <vector>

#include "fetch/book_id.h"

class ShellActions;

// How throwing the fetched data away went.
struct FetchedDataRemoval {
    bool listed = false;       // false: the data folder could not be listed, nothing was touched
    std::vector<BookId> kept;  // books whose folder stayed, with the data file that was in it
};

// Throws away every book's fetched data so that the update fetches every book again: each
// book folder in the data folder goes, through the shell, after its comment has been kept
// (see kept_comment.h). Only real folders named like a book are deleted: a link in the data
// folder is never followed, plain files stay, and a folder whose comment could not be kept
// stays too. Covers are not touched. A book whose data file is still there afterwards (its
// folder could not be removed) keeps its data and its comment in that file, and is listed in
// kept; a book whose folder stayed without its data file is fetched again like the others.
FetchedDataRemoval DeleteFetchedData(ShellActions& shell);
