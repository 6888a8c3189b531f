// The program itself, started as a process of its own, on Linux: its program folder stays
// locked to other copies until the process has ended, also while it still waits for an
// update worker after its window has gone.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/file_bytes.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// True while the process runs code: not once it has ended, even before its parent has
// collected it (a zombie, whose lock QLockFile rightly takes as stale).
bool RunsCode(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t name = text.rfind(") ");
    if (name == std::string::npos || name + 2 >= text.size()) return false;
    const char state = text[name + 2];
    return state != 'Z' && state != 'X';
}

// A portable copy of the program over a content folder of one stored book, whose data file is
// a pipe: the worker that reads it waits until the test writes, as a read from a network
// folder gone away would.
class ProgramFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const fs::path root(dir_.path().toStdString());
        program_ = root / "program";
        const fs::path content = root / "content";
        fs::create_directories(program_ / "data" / "B000000001");
        fs::create_directories(program_ / "thumb");
        fs::create_directories(program_ / "image");
        fs::create_directories(content / "B000000001_EBOK");
        fs::create_directories(root / "home");
        fs::copy_file(TOMESHEL_PROGRAM, program_ / "tomeshel");
        fs::copy_file(fs::path(TOMESHEL_PROGRAM).parent_path() / "image" / "newicon.png",
                      program_ / "image" / "newicon.png");
        WriteBytes(program_ / "tomeshel.ini",
                   Utf16Le(u"content-path = " + content.u16string() + u"\r\n"));
        ASSERT_EQ(::mkfifo((program_ / "data" / "B000000001" / "data.txt").c_str(), 0600), 0);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), QString::fromStdString((root / "home").string()));
        process_.setProcessEnvironment(environment);
        process_.setProgram(QString::fromStdString((program_ / "tomeshel").string()));
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
    }

    void TearDown() override {
        if (writer_ >= 0) ::close(writer_);
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // True once the update's worker has opened the book's data file; the test then holds the
    // other end, so that the worker waits in its read.
    bool WorkerWaitsInItsRead() {
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end) {
            writer_ = ::open((program_ / "data" / "B000000001" / "data.txt").c_str(),
                             O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer_ >= 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    QTemporaryDir dir_;
    fs::path program_;
    QProcess process_;
    int writer_ = -1;
};

TEST_F(ProgramFolderLockTest, TheLockLastsUntilTheProcessHasEnded) {
    process_.start();
    ASSERT_TRUE(process_.waitForStarted(10000));
    ASSERT_TRUE(WorkerWaitsInItsRead());

    const qint64 pid = process_.processId();
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
    // The window saves and goes; the process waits for its worker a while, then ends.
    QLockFile lock(QString::fromStdString((program_ / "tomeshel.lock").string()));
    bool takenWhileRunning = false;
    while (!process_.waitForFinished(10)) {
        ASSERT_EQ(process_.state(), QProcess::Running);
        if (lock.tryLock(0)) {
            takenWhileRunning = RunsCode(pid);
            lock.unlock();
            if (takenWhileRunning) break;
        }
    }
    EXPECT_FALSE(takenWhileRunning) << "another copy could start on the folder meanwhile";
    process_.waitForFinished(10000);
    EXPECT_TRUE(lock.tryLock(0)) << "free once the process has ended";
}

}  // namespace
