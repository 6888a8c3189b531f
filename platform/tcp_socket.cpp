#include "platform/tcp_socket.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "os_sockets.h"

namespace {

using Clock = std::chrono::steady_clock;

// Rounded up, so that a wait for it never ends before the deadline.
int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

thread_local const std::atomic<bool>* CancelFlag = nullptr;
// How often a wait looks at the cancel flag.
constexpr int kCancelSliceMs = 20;

bool Cancelled() { return CancelFlag != nullptr && CancelFlag->load(); }

bool Wait(int fd, os_sockets::Event events, int timeoutMs) {
    if (fd < 0) return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (Cancelled()) return false;
        const int left = RemainingMs(deadline);
        const int slice = CancelFlag != nullptr ? std::min(left, kCancelSliceMs) : left;
        const int r = os_sockets::WaitFor(fd, events, slice);
        if (r > 0) return true;
        if (r < 0) return false;
        if (slice == left) return false;
    }
}

std::atomic<NameLookup> nameLookup{nullptr};

// One name lookup on a thread of its own. The system resolver has time limits of its own
// that no caller can shorten (and a resolver that does not answer holds it for long), so the
// caller waits only up to its deadline; a lookup given up finishes on its thread and frees
// what it found there.
class BoundedLookup {
public:
    // The addresses of host (release with freeaddrinfo), or nullptr when the lookup failed or
    // did not answer before deadline.
    static addrinfo* Run(const std::string& host, const std::string& service, const addrinfo& hints,
                         Clock::time_point deadline) {
        auto state = std::make_shared<State>();
        const NameLookup lookup = nameLookup.load();
        try {
            std::thread([state, host, service, hints, lookup] {
                addrinfo* found = nullptr;
                const int status =
                    (lookup ? lookup : getaddrinfo)(host.c_str(), service.c_str(), &hints, &found);
                std::lock_guard lock(state->mutex);
                state->result = status == 0 ? found : nullptr;
                state->done = true;
                state->answered.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            return nullptr;  // no thread to be had
        }
        std::unique_lock lock(state->mutex);
        while (!state->done) {
            if (Cancelled() || Clock::now() >= deadline) return nullptr;
            // With a cancel flag the wait looks at it now and then.
            const auto until =
                CancelFlag == nullptr
                    ? deadline
                    : std::min(deadline, Clock::now() + std::chrono::milliseconds(kCancelSliceMs));
            state->answered.wait_until(lock, until);
        }
        addrinfo* found = state->result;
        state->result = nullptr;
        return found;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
        addrinfo* result = nullptr;  // owned here until taken
        ~State() {
            if (result != nullptr) freeaddrinfo(result);
        }
    };
};

// A connected non-blocking descriptor, or -1.
int ConnectTo(const addrinfo& address, Clock::time_point deadline) {
    const int fd = os_sockets::OpenNonBlocking(address.ai_family);
    if (fd < 0) return -1;
    const os_sockets::ConnectResult started = os_sockets::Connect(fd, address);
    if (started == os_sockets::ConnectResult::Connected) return fd;
    if (started == os_sockets::ConnectResult::Pending &&
        Wait(fd, os_sockets::Event::Writable, RemainingMs(deadline)) &&
        os_sockets::ConnectSucceeded(fd)) {
        return fd;
    }
    os_sockets::Close(fd);
    return -1;
}

}  // namespace

TcpSocket::~TcpSocket() { Close(); }

bool TcpSocket::Connect(const std::string& host, unsigned short port, int timeoutMs) {
    Close();
    os_sockets::Start();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    if (host.empty()) return false;
    addrinfo* found = BoundedLookup::Run(host, std::to_string(port), hints, deadline);
    if (found == nullptr) return false;
    std::vector<const addrinfo*> order;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        if (a->ai_family == AF_INET) order.push_back(a);
    }
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        if (a->ai_family != AF_INET) order.push_back(a);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto now = Clock::now();
        if (now >= deadline) break;
        // Each address left gets an equal share of the time left, so that one that drops every
        // attempt (an IPv6 address where IPv6 goes nowhere) leaves time for those after it;
        // time that an address leaves unused goes to the others.
        const auto share = (deadline - now) / static_cast<Clock::rep>(order.size() - i);
        fd_ = ConnectTo(*order[i], now + share);
        if (fd_ >= 0) break;
    }
    freeaddrinfo(found);
    return fd_ >= 0;
}

void SetSocketCancelFlag(const std::atomic<bool>* flag) { CancelFlag = flag; }

bool TcpSocket::WaitReadable(int timeoutMs) const {
    return Wait(fd_, os_sockets::Event::Readable, timeoutMs);
}

bool TcpSocket::WaitWritable(int timeoutMs) const {
    return Wait(fd_, os_sockets::Event::Writable, timeoutMs);
}

bool TcpSocket::SendAll(const std::string& bytes, int timeoutMs) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (!WaitWritable(RemainingMs(deadline))) return false;
        const long n = os_sockets::Send(fd_, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

long TcpSocket::ReceiveSome(char* buffer, std::size_t size, int timeoutMs) const {
    if (!WaitReadable(timeoutMs)) return -1;
    const long n = os_sockets::Receive(fd_, buffer, size);
    return n < 0 ? -1 : n;
}

void TcpSocket::ShutdownBoth() {
    if (fd_ >= 0) os_sockets::ShutdownBoth(fd_);
}

void SetNameLookupForTesting(NameLookup lookup) { nameLookup.store(lookup); }

void TcpSocket::Close() {
    if (fd_ >= 0) os_sockets::Close(fd_);
    fd_ = -1;
}
