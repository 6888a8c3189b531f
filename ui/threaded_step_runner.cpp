#include "ui/threaded_step_runner.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/tcp_socket.h"
#include "ui/wait_cursor.h"
#include "session/worker_threads.h"

namespace {

// Outcomes go to the window in parts of this many, so that landing one part (rows made and
// inserted) stays well under what the eye notices, even for tens of thousands of books.
constexpr std::size_t kLandingPart = 1000;
// Parts land one after another for at most this long in one turn of the event loop.
constexpr std::chrono::milliseconds kLandingTurn{20};
// The longest the window's thread waits for a step to leave its downloads, as for a drop.
constexpr std::chrono::seconds kStopWaitLimit{1};

}  // namespace

// Data files read ahead of the next step, by a worker that holds its own share: the window
// takes or forgets what was read without waiting for a read under way, which may hang.
struct ThreadedStepRunner::ReadAhead {
    std::mutex mutex;  // guards the fields below
    PrefetchedDataFiles files;
    bool letGo = false;  // taken or forgotten: the worker stops at its next file
    bool done = false;
};

// What the window's thread and the step's thread share about one step.
struct ThreadedStepRunner::Job {
    std::vector<StepBook> plan;      // the step's thread's alone once started
    DataFileCheckPlan checkPlan;     // ditto, for a check
    PrefetchedDataFiles prefetched;  // ditto
    StepStop stop;
    std::mutex mutex;  // guards the fields below
    std::condition_variable ended;
    std::vector<StepEvent> events;
    std::optional<bool> more;
    std::optional<ScanOutcome> scanned;  // a scan's outcome, once done
    bool check = false;  // the job checks the plan's data files instead of running a step
    bool done = false;
    bool deliveryPosted = false;  // a Deliver is on its way to the window's thread
    // The runner, until the job is dropped; the step's thread reaches it only through this,
    // so a runner gone (dropped without waiting, then destroyed) is never touched.
    ThreadedStepRunner* runner = nullptr;
};

ThreadedStepRunner::ThreadedStepRunner(QObject* parent) : QObject(parent) {
    // Outcomes land from a zero timer rather than straight from the step's posted call: paints
    // and input waiting then come first, however fast the step's parts arrive.
    deliverSoon_.setSingleShot(true);
    deliverSoon_.setInterval(0);
    connect(&deliverSoon_, &QTimer::timeout, this, [this] {
        const std::shared_ptr<Job> job = job_;  // a copy: Deliver lets go of job_
        if (job) Deliver(job);
    });
}

ThreadedStepRunner::~ThreadedStepRunner() { Drop(std::chrono::seconds(1)); }

std::shared_ptr<ThreadedStepRunner::Job> ThreadedStepRunner::NewJob() {
    if (job_) Drop(std::chrono::seconds(1));
    deliverSoon_.stop();
    job_ = std::make_shared<Job>();
    job_->runner = this;
    land_ = nullptr;
    scanLand_ = nullptr;
    return job_;
}

void ThreadedStepRunner::Start(std::vector<StepBook> plan, Landing land) {
    PrefetchedDataFiles prefetched = TakePrefetch();  // before NewJob, which would forget it
    const std::shared_ptr<Job> job = NewJob();
    job->plan = std::move(plan);
    job->prefetched = std::move(prefetched);
    land_ = std::move(land);
    StartWorker([job] { Run(job); });
}

void ThreadedStepRunner::StartCheck(DataFileCheckPlan plan, Landing land) {
    ForgetPrefetch();
    const std::shared_ptr<Job> job = NewJob();
    job->checkPlan = std::move(plan);
    job->check = true;
    land_ = std::move(land);
    StartWorker([job] { Run(job); });
}

void ThreadedStepRunner::Prefetch(std::vector<std::u16string> ids) {
    ForgetPrefetch();
    auto ahead = std::make_shared<ReadAhead>();
    ahead->files.reserve(ids.size());
    try {
        StartWorker([ahead, ids = std::move(ids)] {
            const auto keep = [&](const std::u16string& id, std::optional<DataFileBytes>&& bytes) {
                std::lock_guard lock(ahead->mutex);
                if (ahead->letGo) return false;
                ahead->files.try_emplace(id, std::move(bytes));
                return true;
            };
            PrefetchDataFiles(ids, keep);
            std::lock_guard lock(ahead->mutex);
            ahead->done = true;
        });
    } catch (const std::system_error&) {
        return;  // the step reads every file itself
    }
    readAhead_ = std::move(ahead);
}

void ThreadedStepRunner::ForgetPrefetch() { TakePrefetch(); }

bool ThreadedStepRunner::PrefetchDone() const {
    if (!readAhead_) return false;
    std::lock_guard lock(readAhead_->mutex);
    return readAhead_->done;
}

PrefetchedDataFiles ThreadedStepRunner::TakePrefetch() {
    if (!readAhead_) return {};
    PrefetchedDataFiles files;
    {
        // What it has read so far still holds; a read under way is left to end by itself.
        std::lock_guard lock(readAhead_->mutex);
        readAhead_->letGo = true;
        files.swap(readAhead_->files);
    }
    readAhead_.reset();
    return files;
}

void ThreadedStepRunner::StartScan(ScanRequest request, ScanLanding land) {
    const std::shared_ptr<Job> job = NewJob();
    scanLand_ = std::move(land);
    StartWorker([job, request = std::move(request)] {
        ScanOutcome outcome = RunScan(request, job->stop);
        std::lock_guard lock(job->mutex);
        job->scanned = std::move(outcome);
        job->done = true;
        job->ended.notify_all();
        Post(job);
    });
}

void ThreadedStepRunner::Post(const std::shared_ptr<Job>& job) {
    ThreadedStepRunner* const runner = job->runner;
    if (!runner || job->deliveryPosted) return;
    job->deliveryPosted = true;
    QMetaObject::invokeMethod(
        runner,
        [runner, job] {
            if (job == runner->job_) runner->deliverSoon_.start();
        },
        Qt::QueuedConnection);
}

void ThreadedStepRunner::Run(const std::shared_ptr<Job>& job) {
    const auto emit = [&](StepEvent&& event) {
        std::lock_guard lock(job->mutex);
        job->events.push_back(std::move(event));
        if (job->events.size() >= kLandingPart) Post(job);
    };
    std::optional<bool> more;
    if (job->check) {
        RunDataFileCheck(job->checkPlan, emit, job->stop);
    } else {
        SetSocketCancelFlag(&job->stop.NetworkStopped());
        more = RunStep(job->plan, emit, job->stop, &job->prefetched);
        SetSocketCancelFlag(nullptr);
    }
    std::lock_guard lock(job->mutex);
    job->more = more;
    job->done = true;
    job->ended.notify_all();
    Post(job);
}

void ThreadedStepRunner::Deliver(const std::shared_ptr<Job>& job) {
    if (job != job_) return;  // dropped meanwhile
    if (scanLand_) {
        // A scan lands in one part, once done.
        job_.reset();
        const ScanLanding land = std::move(scanLand_);
        scanLand_ = nullptr;
        land(std::move(*job->scanned));
        return;
    }
    // Parts of at most kLandingPart land one after another until kLandingTurn is spent; what
    // is left waits for the next turn, so that input and paints come in between. A step that
    // ran ahead of the window (its files read ahead) thus lands in few turns, none long.
    const auto turnStart = std::chrono::steady_clock::now();
    for (;;) {
        std::vector<StepEvent> events;
        bool done = false;
        bool rest = false;
        {
            std::lock_guard lock(job->mutex);
            if (job->events.size() > kLandingPart) {
                const auto part = job->events.begin() + kLandingPart;
                events.assign(std::make_move_iterator(job->events.begin()),
                              std::make_move_iterator(part));
                job->events.erase(job->events.begin(), part);
                rest = true;
            } else {
                events.swap(job->events);
                job->deliveryPosted = false;
                done = job->done;
            }
        }
        if (done) {
            job_.reset();
            const Landing land = std::move(land_);
            land_ = nullptr;
            land(std::move(events), true, job->more);
            return;
        }
        const Landing land = land_;
        land(std::move(events), false, std::nullopt);
        if (!rest || job != job_) return;  // all landed, or the landing dropped the step
        if (std::chrono::steady_clock::now() - turnStart >= kLandingTurn) {
            // Still marked as posted: the step's thread leaves the rest to this delivery.
            deliverSoon_.start();
            return;
        }
    }
}

void ThreadedStepRunner::StopNetwork() {
    if (!job_) return;
    // A step still in its downloads after the limit (a disk or a name lookup that hangs) is
    // given up as a drop gives it up: it never lands, so it cannot undo what the command that
    // stopped it changes.
    if (!job_->stop.StopNetwork(kStopWaitLimit)) Drop(std::chrono::milliseconds(0));
}

bool ThreadedStepRunner::Drop(std::chrono::milliseconds limit) {
    ForgetPrefetch();
    deliverSoon_.stop();  // due for the job dropped, never for the next
    if (!job_) return true;
    const std::shared_ptr<Job> job = std::move(job_);
    land_ = nullptr;
    scanLand_ = nullptr;
    job->stop.StopEverything();
    std::unique_lock lock(job->mutex);
    bool ended = job->done;
    if (!ended && limit.count() > 0) {
        const WaitCursor wait;
        ended = job->ended.wait_for(lock, limit, [&] { return job->done; });
    }
    // A worker stuck past the limit (a read that does not return) ends by itself; it holds
    // its own share of the job and no longer touches the runner.
    job->runner = nullptr;
    return ended;
}
