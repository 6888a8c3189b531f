// A kill in the middle of saving, on Windows: the saver is this test program started again
// to run KillWhileSavingChild alone, ended by TerminateProcess.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/reliability/kill_while_saving.h"
#include "tests/support/scoped_environment.h"

namespace kill_while_saving {

namespace {

// What the saver process is told through its environment: where to save, and the event it
// sets once it begins.
constexpr char kFolderVariable[] = "TOMESHEL_SAVER_FOLDER";
constexpr char kReadyVariable[] = "TOMESHEL_SAVER_READY";

class ChildSaver : public SaverProcess {
public:
    explicit ChildSaver(PROCESS_INFORMATION process) : process_(process) {}
    ~ChildSaver() override {
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    bool KillAndWait() override {
        DWORD code = 0;
        const bool running = GetExitCodeProcess(process_.hProcess, &code) && code == STILL_ACTIVE;
        TerminateProcess(process_.hProcess, 9);
        WaitForSingleObject(process_.hProcess, INFINITE);
        return running;
    }

private:
    PROCESS_INFORMATION process_;
};

std::wstring OwnExecutable() {
    wchar_t name[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, name, MAX_PATH * 4);
    return std::wstring(name, length);
}

}  // namespace

namespace {

// Starts one saver and waits until it has begun. A saver that ended before it began gives
// nullptr with its exit code in ended.
std::unique_ptr<SaverProcess> StartSaverOnce(const fs::path& programFolder, DWORD& ended) {
    static int started = 0;
    const std::string eventName =
        "tomeshel-saver-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++started);
    const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
    if (ready == nullptr) return nullptr;
    const ScopedEnvironment folder(kFolderVariable, programFolder.string());
    const ScopedEnvironment readyName(kReadyVariable, eventName);

    std::wstring commandLine =
        L"\"" + OwnExecutable() + L"\" --gtest_filter=KillWhileSavingChild.SavesUntilKilled";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        CloseHandle(ready);
        return nullptr;
    }
    auto saver = std::make_unique<ChildSaver>(process);
    const HANDLE waits[2] = {ready, process.hProcess};
    const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, 60'000);
    CloseHandle(ready);
    if (woken == WAIT_OBJECT_0) return saver;
    if (woken == WAIT_OBJECT_0 + 1) GetExitCodeProcess(process.hProcess, &ended);
    return nullptr;
}

}  // namespace

std::unique_ptr<SaverProcess> StartSaver(const fs::path& programFolder) {
    // Under Wine, with other tests starting and ending processes beside it, a saver has been
    // seen to end before it set its event. It sets the event before its first save, so such an
    // end says nothing of saving: it is started again (twice at most), and said on stderr.
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD ended = STILL_ACTIVE;
        std::unique_ptr<SaverProcess> saver = StartSaverOnce(programFolder, ended);
        if (saver || ended == STILL_ACTIVE) return saver;
        std::fprintf(stderr, "the saver ended before it began (exit code %lu); started again\n",
                     static_cast<unsigned long>(ended));
    }
    return nullptr;
}

}  // namespace kill_while_saving

namespace {

using KillWhileSavingTest = TempFolderTest;

// Each trial starts a process, which costs Wine a second or so: fewer trials than on Linux.
TEST_F(KillWhileSavingTest, EveryFileIsTheOldOrTheNewOneWhole) {
    kill_while_saving::RunKillTrials(folder, 25);
}

// The saver itself: runs only when started by the test above.
TEST(KillWhileSavingChild, SavesUntilKilled) {
    const char* folder = std::getenv(kill_while_saving::kFolderVariable);
    const char* ready = std::getenv(kill_while_saving::kReadyVariable);
    if (folder == nullptr || ready == nullptr) GTEST_SKIP() << "started by the kill test only";
    const HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, ready);
    ASSERT_NE(event, nullptr);
    SetEvent(event);
    CloseHandle(event);
    kill_while_saving::SaveUntilKilled(folder);
    FAIL() << "a save failed";
}

}  // namespace
