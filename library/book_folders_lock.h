#pragma once

#include <mutex>

// Listing a book folder and removing book folders take turns. On Windows a folder that another
// thread is listing cannot be removed (it stays, or lingers until the listing ends), so the
// start-up sweep lists one book folder at a time under this lock and whatever removes book
// folders holds it meanwhile.
std::unique_lock<std::mutex> LockBookFolders();
