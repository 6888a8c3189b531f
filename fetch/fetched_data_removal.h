#pragma once

class ShellActions;

// Throws away every book's fetched data so that the update fetches every book again: each
// book folder in the data folder goes, through the shell, after its comment has been kept
// (see kept_comment.h). Only real folders named like a book are deleted: a link in the data
// folder is never followed, plain files stay, and a folder whose comment could not be kept
// stays too. Covers are not touched. False when the data folder cannot be listed.
bool DeleteFetchedData(ShellActions& shell);
