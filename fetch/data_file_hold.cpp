#include "fetch/data_file_hold.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

struct ScopedDataFileHold::State {
    std::u16string id;
    std::mutex mutex;  // guards the fields below
    std::condition_variable changed;
    int waiting = 0;
    bool released = false;
};

namespace {

// The hold in force, if any; readers take a share of it, so that it outlives their wait.
std::mutex HoldMutex;
std::shared_ptr<ScopedDataFileHold::State> Hold;
std::atomic<bool> HoldInForce{false};  // spares every read the lock while no test holds

}  // namespace

ScopedDataFileHold::ScopedDataFileHold(const std::u16string& id)
    : state_(std::make_shared<State>()) {
    state_->id = id;
    std::lock_guard lock(HoldMutex);
    Hold = state_;
    HoldInForce = true;
}

ScopedDataFileHold::~ScopedDataFileHold() {
    Release();
    std::lock_guard lock(HoldMutex);
    if (Hold == state_) {
        Hold.reset();
        HoldInForce = false;
    }
}

bool ScopedDataFileHold::WaitForReader(std::chrono::milliseconds limit) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, limit, [&] { return state_->waiting > 0; });
}

void ScopedDataFileHold::Release() {
    {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
    }
    state_->changed.notify_all();
}

void WaitWhileDataFileHeld(const std::u16string& id) {
    if (!HoldInForce) return;
    std::shared_ptr<ScopedDataFileHold::State> hold;
    {
        std::lock_guard lock(HoldMutex);
        hold = Hold;
    }
    if (!hold || hold->id != id) return;
    std::unique_lock lock(hold->mutex);
    ++hold->waiting;
    hold->changed.notify_all();
    hold->changed.wait(lock, [&] { return hold->released; });
    --hold->waiting;
}
