#pragma once

#include <chrono>
#include <memory>
#include <string>

// For tests: a book data file whose reading hangs, as a read on a network folder that has
// gone away does. While an object lives, every read of that book's data file (by
// ReadBookDataBytes) waits until Release, and then reads the file as ever.
class ScopedDataFileHold {
public:
    explicit ScopedDataFileHold(const std::u16string& id);
    // Releases the readers.
    ~ScopedDataFileHold();
    ScopedDataFileHold(const ScopedDataFileHold&) = delete;
    ScopedDataFileHold& operator=(const ScopedDataFileHold&) = delete;

    // True once a read is waiting, within limit.
    bool WaitForReader(std::chrono::milliseconds limit);
    void Release();

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The hook in the reading: waits while a hold on id lasts.
void WaitWhileDataFileHeld(const std::u16string& id);
