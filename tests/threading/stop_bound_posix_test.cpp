// A step that does not leave its downloads when told to: the stop waits for it a bounded time.
// A pipe that nobody writes to stands for a disk that hangs; Windows has no such file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "fetch/https_client.h"
#include "fetch/store_hosts.h"
#include "fetch/update_engine.h"
#include "library/text.h"
#include "tests/support/jpeg_bytes.h"
#include "tests/support/local_store.h"
#include "tests/threading/threaded_window_fixture.h"
#include "ui/threaded_step_runner.h"
#include "session/worker_threads.h"

namespace {

namespace fs = std::filesystem;

class StopBoundTest : public ThreadedWindowTest {
protected:
    void SetUp() override {
        ThreadedWindowTest::SetUp();
        StoreHost = store_.Host();
        ImageHost = store_.Host();
        SetTrustedCertificateFile(store_.CaFile());
    }
    void TearDown() override {
        // Whatever still waits on the pipe goes through, so that the step can end.
        while (RunningWorkers() > 0) {
            ReleaseOpens();
            QTest::qWait(10);
        }
        ThreadedWindowTest::TearDown();
        SetTrustedCertificateFile("");
    }
    // Lets every open of the pipe waiting now, for reading or writing, go through once, with
    // nothing in it.
    void ReleaseOpens() const {
        const int reader = open(cover_.c_str(), O_RDONLY | O_NONBLOCK);
        const int writer = open(cover_.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
        if (reader >= 0) close(reader);
    }

    LocalStore store_;
    fs::path cover_;
};

// The step fetches the page of a new book and then opens its cover file, a pipe, which
// hangs. The stop comes back without it, and the step given up never lands, though it ends.
TEST_F(StopBoundTest, AStepThatHangsInItsDownloadsIsGivenUp) {
    const std::u16string id = u"B0000000N1";
    store_.ServeBody("/dp/" + Utf8(id),
                     Utf8(u"<html><head><title>新しい本 | 著者 | 本</title></head><body>"
                          u"<img alt=\"[表紙]\" src=\"https://" +
                          store_.Host() + u"/images/I/N1.jpg\"></body></html>"));
    store_.ServeBody("/images/I/N1.jpg", JpegBytes(12, 16), 200, "image/jpeg");
    cover_ = root_ / "thumb" / "B0000000N1.jpg";
    ASSERT_EQ(mkfifo(cover_.c_str(), 0600), 0);
    BookRecords books;
    books.emplace_back().ID = id;
    ThreadedStepRunner runner;
    bool landed = false;
    runner.Start(PlanStep(books),
                 [&](std::vector<StepEvent>&&, bool, std::optional<bool>) { landed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return store_.RequestCount() == 1; }, kLandLimitMs));

    // Should the stop wait for the step, a watchdog ends the hang after a while.
    std::atomic<bool> stopped{false};
    std::atomic<bool> watchdogEndedTheHang{false};
    std::thread watchdog([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!stopped && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (!stopped) {
            watchdogEndedTheHang = true;
            ReleaseOpens();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    runner.StopNetwork();
    stopped = true;
    watchdog.join();
    EXPECT_FALSE(watchdogEndedTheHang);
    EXPECT_FALSE(runner.Busy());

    while (RunningWorkers() > 0) {
        ReleaseOpens();
        QTest::qWait(10);
    }
    QTest::qWait(20);
    EXPECT_FALSE(landed);
}

}  // namespace
