#include "library/book_folders_lock.h"

std::unique_lock<std::mutex> LockBookFolders() {
    // Never destroyed: a worker may still hold it while the process ends.
    static std::mutex* const bookFolders = new std::mutex;
    return std::unique_lock(*bookFolders);
}
