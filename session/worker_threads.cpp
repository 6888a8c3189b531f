#include "session/worker_threads.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct Count {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;  // guarded by mutex
};

// Never destroyed: a worker may still count itself out while the process ends.
Count& Workers() {
    static Count* const count = new Count;
    return *count;
}

void WorkerEnded() {
    Count& workers = Workers();
    {
        std::lock_guard lock(workers.mutex);
        --workers.running;
    }
    workers.ended.notify_all();
}

}  // namespace

void StartWorker(std::function<void()> work) {
    {
        std::lock_guard lock(Workers().mutex);
        ++Workers().running;
    }
    try {
        std::thread([work = std::move(work)]() mutable {
            work();
            work = nullptr;  // what it captured goes before the count does
            WorkerEnded();
        }).detach();
    } catch (...) {
        WorkerEnded();
        throw;
    }
}

int RunningWorkers() {
    std::lock_guard lock(Workers().mutex);
    return Workers().running;
}

int FinishProcess(int code, std::chrono::milliseconds limit) {
    {
        Count& workers = Workers();
        std::unique_lock lock(workers.mutex);
        if (workers.ended.wait_for(lock, limit, [&] { return workers.running == 0; })) return code;
    }
    // What is written so far still reaches its files.
    std::fflush(nullptr);
    std::_Exit(code);
}
