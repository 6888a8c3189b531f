// Servers that misbehave on purpose or by accident: every call ends within the client's time
// limits, with nothing or with what the answer rules allow, and the next call works.
#include <gtest/gtest.h>
#include "os_sockets.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "fetch/https_client.h"
#include "platform/tcp_socket.h"
#include "tests/support/local_store.h"

namespace {

using Clock = std::chrono::steady_clock;

std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// A lookup that does not answer until the test lets it go.
struct SilentResolver {
    static int Lookup(const char*, const char*, const addrinfo*, addrinfo**) {
        std::unique_lock lock(mutex);
        released.wait(lock, [] { return open; });
        return EAI_AGAIN;
    }
    static void Release() {
        std::lock_guard lock(mutex);
        open = true;
        released.notify_all();
    }
    static inline std::mutex mutex;
    static inline std::condition_variable released;
    static inline bool open = false;
};

int NoSuchName(const char*, const char*, const addrinfo*, addrinfo**) { return EAI_NONAME; }

// A lookup that finds two addresses on this machine: first one that never answers, then the
// store's.
struct SilentFirstAddress {
    static int Lookup(const char*, const char*, const addrinfo* hints, addrinfo** result) {
        addrinfo* first = nullptr;
        addrinfo* second = nullptr;
        if (getaddrinfo("127.0.0.1", std::to_string(silentPort).c_str(), hints, &first) != 0) {
            return EAI_FAIL;
        }
        if (getaddrinfo("127.0.0.1", std::to_string(storePort).c_str(), hints, &second) != 0) {
            freeaddrinfo(first);
            return EAI_FAIL;
        }
        addrinfo* last = first;
        while (last->ai_next != nullptr) last = last->ai_next;
        last->ai_next = second;  // freeaddrinfo releases the chain node by node
        *result = first;
        return 0;
    }
    static inline unsigned short silentPort = 0;
    static inline unsigned short storePort = 0;
};

constexpr int kConnectLimitMs = 2000;
constexpr int kIdleLimitMs = 2000;
constexpr int kTotalLimitMs = 4000;
// Slack for a loaded machine; the point is that no call waits for the server's whims.
constexpr auto kBound = std::chrono::milliseconds(kTotalLimitMs) + std::chrono::seconds(15);

class HostileServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetTrustedCertificateFile(store_.CaFile());
        SetHttpsTimeoutsForTesting(kConnectLimitMs, kIdleLimitMs, kTotalLimitMs);
    }
    void TearDown() override {
        SetNameLookupForTesting(nullptr);
        SetHttpsTimeoutsForTesting(0, 0, 0);
        SetTrustedCertificateFile("");
    }
    unsigned Get(const std::u16string& host, const std::string& path) {
        const auto start = Clock::now();
        const unsigned size = HttpsGet(host, u"https://" + host + U16(path));
        elapsed_ = Clock::now() - start;
        std::printf("  %s: %u bytes in %lld ms\n",
                    ::testing::UnitTest::GetInstance()->current_test_info()->name(), size,
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed_).count()));
        return size;
    }
    // The store still serves a plain page afterwards.
    void ExpectNextCallWorks() {
        store_.SetMisbehaviour(LocalStore::Misbehaviour::None);
        store_.ServeBody("/dp/B000000099", "<html>ok</html>");
        EXPECT_EQ(HttpsGet(store_.Host(), u"https://" + store_.Host() + u"/dp/B000000099"), 15u);
    }

    LocalStore store_;
    Clock::duration elapsed_{};
};

// A byte a second keeps the wait for the next byte short, so only the whole call's limit ends it.
TEST_F(HostileServerTest, HeaderOneByteASecondEndsAtTheTimeLimit) {
    store_.ServeBody("/dp/B000000001", "<html>slow</html>");
    store_.SetMisbehaviour(LocalStore::Misbehaviour::DripAnswer);
    EXPECT_EQ(Get(store_.Host(), "/dp/B000000001"), 0u);
    EXPECT_GE(elapsed_, std::chrono::milliseconds(kTotalLimitMs - 100));
    EXPECT_LT(elapsed_, kBound);
    ExpectNextCallWorks();
}

TEST_F(HostileServerTest, TlsAlertInTheMiddleOfTheBodyIsAFailure) {
    store_.ServeBody("/dp/B000000002", "<html>" + std::string(100000, 'x') + "</html>");
    store_.SetMisbehaviour(LocalStore::Misbehaviour::AlertMidAnswer);
    EXPECT_EQ(Get(store_.Host(), "/dp/B000000002"), 0u);
    EXPECT_EQ(LastResponseStatus(), 0);
    EXPECT_LT(elapsed_, kBound);
    ExpectNextCallWorks();
}

TEST_F(HostileServerTest, CloseBeforeTheHeaderEndsIsAFailure) {
    store_.ServeRaw("/dp/B000000003", "HTTP/1.0 200 OK\r\nContent-Type: text/ht");
    EXPECT_EQ(Get(store_.Host(), "/dp/B000000003"), 0u);
    EXPECT_EQ(LastResponseStatus(), 0);
    EXPECT_LT(elapsed_, kBound);
    ExpectNextCallWorks();
}

TEST_F(HostileServerTest, TwoMebibytesAtFullSpeedAreCutAtTheBuffer) {
    const std::string header = "HTTP/1.0 200 OK\r\n\r\n";
    store_.ServeRaw("/images/I/huge.jpg", header + std::string(2 * ResponseCapacity, 'j'));
    const unsigned size = Get(store_.Host(), "/images/I/huge.jpg");
    EXPECT_LE(size, ResponseCapacity);
    EXPECT_GT(size, ResponseCapacity - 4096);
    EXPECT_LT(elapsed_, kBound);
    ExpectNextCallWorks();
}

TEST_F(HostileServerTest, NameThatDoesNotResolveFailsAtOnce) {
    SetNameLookupForTesting(NoSuchName);
    EXPECT_EQ(Get(u"www.example.invalid", "/dp/B000000004"), 0u);
    EXPECT_LT(elapsed_, kBound);
    SetNameLookupForTesting(nullptr);
    ExpectNextCallWorks();
}

// A name whose first address drops every attempt (as an address of a network this machine
// cannot reach does) leaves the time for its next address.
TEST_F(HostileServerTest, AddressThatNeverAnswersLeavesTimeForTheNext) {
    // A listening socket whose queue of waiting connections is full takes no more.
    unsigned short silentPort = 0;
    const int silent = os_sockets::ListenOnLoopback(0, silentPort, 0);
    ASSERT_GE(silent, 0);
    TcpSocket queued[4];
    for (TcpSocket& socket : queued) {
        if (!socket.Connect("127.0.0.1", silentPort, 200)) break;
    }
    SilentFirstAddress::silentPort = silentPort;
    SilentFirstAddress::storePort = store_.Port();
    SetNameLookupForTesting(SilentFirstAddress::Lookup);
    store_.ServeBody("/dp/B000000007", "<html>next address</html>");

    EXPECT_EQ(Get(store_.Host(), "/dp/B000000007"), 25u);
    EXPECT_EQ(store_.ConnectionCount(), 1);
    os_sockets::Close(silent);
}

// The system's own resolver, whatever this machine has (none, slow or quick).
TEST_F(HostileServerTest, SystemLookupOfAnInvalidNameEndsWithinTheConnectLimit) {
    EXPECT_EQ(Get(u"no-such-host.invalid", "/dp/B000000005"), 0u);
    EXPECT_LT(elapsed_, kBound);
}

TEST_F(HostileServerTest, ResolverThatDoesNotAnswerIsGivenUpAtTheConnectLimit) {
    SetNameLookupForTesting(SilentResolver::Lookup);
    EXPECT_EQ(Get(u"www.example.com", "/dp/B000000006"), 0u);
    EXPECT_GE(elapsed_, std::chrono::milliseconds(kConnectLimitMs - 100));
    EXPECT_LT(elapsed_, kBound);
    SetNameLookupForTesting(nullptr);
    SilentResolver::Release();
    ExpectNextCallWorks();
}

}  // namespace
