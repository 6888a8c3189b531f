#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

#include "ui/step_runner.h"

// Runs each step on a thread of its own (a worker, see StartWorker), so that reading
// thousands of data files and waiting on the store never hold the window up. The landing
// comes through the window's event loop. The window's thread waits for a worker a bounded
// time at most, under the wait cursor, and never for the read-ahead.
class ThreadedStepRunner : public QObject, public StepRunner {
public:
    explicit ThreadedStepRunner(QObject* parent = nullptr);
    // Drops the step in flight, waiting at most a second for it.
    ~ThreadedStepRunner() override;

    void Start(std::vector<StepBook> plan, Landing land) override;
    void Prefetch(std::vector<std::u16string> ids) override;
    void ForgetPrefetch() override;
    // True once the data files asked for ahead are all read (for tests).
    bool PrefetchDone() const;
    void StartScan(ScanRequest request, ScanLanding land) override;
    void StartCheck(DataFileCheckPlan plan, Landing land) override;
    bool Busy() const override { return job_ != nullptr; }
    void StopNetwork() override;
    bool Drop(std::chrono::milliseconds limit) override;

private:
    struct Job;
    struct ReadAhead;
    // Stops the read-ahead and gives what it read; nothing without one.
    PrefetchedDataFiles TakePrefetch();
    // Gives up the work in flight, if any, and readies a job for new work.
    std::shared_ptr<Job> NewJob();
    // The step's thread: static, as the runner may be gone before it ends.
    static void Run(const std::shared_ptr<Job>& job);
    // Call with job->mutex held: hands the job's outcome so far to the window's thread, unless
    // the job was dropped.
    static void Post(const std::shared_ptr<Job>& job);
    // Hands what the step did so far to the landing; the last part ends the step.
    void Deliver(const std::shared_ptr<Job>& job);

    QTimer deliverSoon_;                    // lands the outcome of job_ so far
    std::shared_ptr<ReadAhead> readAhead_;  // shared with its worker
    std::shared_ptr<Job> job_;              // shared with its worker
    Landing land_;
    ScanLanding scanLand_;  // set instead of land_ while a scan is in flight
};
