#include "ui/threaded_step_runner.h"

#include <condition_variable>
#include <mutex>
#include <utility>

#include "platform/tcp_socket.h"

namespace {

// Outcomes go to the window in parts of this many, so that landing one part (rows made and
// inserted) stays well under what the eye notices, even for tens of thousands of books.
constexpr std::size_t kLandingPart = 1000;

}  // namespace

// What the window's thread and the step's thread share about one step.
struct ThreadedStepRunner::Job {
    std::vector<StepBook> plan;  // the step's thread's alone once started
    StepStop stop;
    std::mutex mutex;  // guards the fields below
    std::condition_variable ended;
    std::vector<StepEvent> events;
    std::optional<bool> more;
    std::optional<ScanOutcome> scanned;  // a scan's outcome, once done
    bool done = false;
    bool deliveryPosted = false;  // a Deliver is on its way to the window's thread
    bool dropped = false;  // once set, the step's thread no longer touches the runner
};

ThreadedStepRunner::~ThreadedStepRunner() { Drop(std::chrono::seconds(1)); }

std::shared_ptr<ThreadedStepRunner::Job> ThreadedStepRunner::NewJob() {
    if (job_) Drop(std::chrono::seconds(1));
    if (thread_.joinable()) thread_.join();
    job_ = std::make_shared<Job>();
    land_ = nullptr;
    scanLand_ = nullptr;
    return job_;
}

void ThreadedStepRunner::Start(std::vector<StepBook> plan, Landing land) {
    const std::shared_ptr<Job> job = NewJob();
    job->plan = std::move(plan);
    land_ = std::move(land);
    thread_ = std::thread([this, job] { Run(job); });
}

void ThreadedStepRunner::StartScan(ScanRequest request, ScanLanding land) {
    const std::shared_ptr<Job> job = NewJob();
    scanLand_ = std::move(land);
    thread_ = std::thread([this, job, request = std::move(request)] {
        ScanOutcome outcome = RunScan(request, job->stop);
        std::lock_guard lock(job->mutex);
        job->scanned = std::move(outcome);
        job->done = true;
        job->ended.notify_all();
        Post(job);
    });
}

void ThreadedStepRunner::Post(const std::shared_ptr<Job>& job) {
    if (job->dropped || job->deliveryPosted) return;
    job->deliveryPosted = true;
    QMetaObject::invokeMethod(this, [this, job] { Deliver(job); }, Qt::QueuedConnection);
}

void ThreadedStepRunner::Run(const std::shared_ptr<Job>& job) {
    SetSocketCancelFlag(&job->stop.NetworkStopped());
    const std::optional<bool> more = RunStep(
        job->plan,
        [&](StepEvent&& event) {
            std::lock_guard lock(job->mutex);
            job->events.push_back(std::move(event));
            if (job->events.size() >= kLandingPart) Post(job);
        },
        job->stop);
    SetSocketCancelFlag(nullptr);
    std::lock_guard lock(job->mutex);
    job->more = more;
    job->done = true;
    job->ended.notify_all();
    Post(job);
}

void ThreadedStepRunner::Deliver(const std::shared_ptr<Job>& job) {
    if (job != job_) return;  // dropped meanwhile
    if (scanLand_) {
        // A scan lands in one part, once done; the thread has nothing left to do.
        thread_.join();
        job_.reset();
        const ScanLanding land = std::move(scanLand_);
        scanLand_ = nullptr;
        land(std::move(*job->scanned));
        return;
    }
    std::vector<StepEvent> events;
    bool done = false;
    {
        std::lock_guard lock(job->mutex);
        events.swap(job->events);
        job->deliveryPosted = false;
        done = job->done;
    }
    if (!done) {
        const Landing land = land_;
        land(std::move(events), false, std::nullopt);
        return;
    }
    thread_.join();
    job_.reset();
    const Landing land = std::move(land_);
    land_ = nullptr;
    land(std::move(events), true, job->more);
}

void ThreadedStepRunner::StopNetwork() {
    if (job_) job_->stop.StopNetwork();
}

bool ThreadedStepRunner::Drop(std::chrono::milliseconds limit) {
    if (!job_) return true;
    const std::shared_ptr<Job> job = std::move(job_);
    land_ = nullptr;
    scanLand_ = nullptr;
    job->stop.StopEverything();
    std::unique_lock lock(job->mutex);
    const bool ended = job->ended.wait_for(lock, limit, [&] { return job->done; });
    job->dropped = true;
    lock.unlock();
    // A thread stuck past the limit (a name lookup that does not answer) is left to end by
    // itself; it holds its own share of the job and no longer touches the runner.
    if (ended)
        thread_.join();
    else
        thread_.detach();
    return ended;
}
