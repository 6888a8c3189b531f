// A kill in the middle of saving, on Linux: the saver is a forked child, ended by SIGKILL.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/reliability/kill_while_saving.h"

namespace kill_while_saving {

namespace {

class ForkedSaver : public SaverProcess {
public:
    explicit ForkedSaver(pid_t child) : child_(child) {}
    bool KillAndWait() override {
        if (kill(child_, SIGKILL) != 0) return false;
        int status = 0;
        // The wait status tells a killed child from one that ended by itself: a child already gone
        // through _exit(3) stays unreaped, so kill still succeeds, but WIFSIGNALED is then false.
        return waitpid(child_, &status, 0) == child_ && WIFSIGNALED(status);
    }

private:
    pid_t child_;
};

}  // namespace

std::unique_ptr<SaverProcess> StartSaver(const fs::path& programFolder) {
    int ready[2];
    if (pipe(ready) != 0) return nullptr;
    const pid_t child = fork();
    if (child < 0) return nullptr;
    if (child == 0) {
        close(ready[0]);
        const char go = 1;
        if (write(ready[1], &go, 1) != 1) _exit(2);
        SaveUntilKilled(programFolder);
        _exit(3);
    }
    // The parent's own write end must go before the read. Otherwise a child that died before
    // writing its byte would leave the pipe open and the read waiting forever; with it closed,
    // read returns 0 and the start counts as failed.
    close(ready[1]);
    char go = 0;
    const bool started = read(ready[0], &go, 1) == 1;
    close(ready[0]);
    if (!started) return nullptr;
    return std::make_unique<ForkedSaver>(child);
}

}  // namespace kill_while_saving

namespace {

using KillWhileSavingTest = TempFolderTest;

TEST_F(KillWhileSavingTest, EveryFileIsTheOldOrTheNewOneWhole) {
    kill_while_saving::RunKillTrials(folder, 200);
}

}  // namespace
