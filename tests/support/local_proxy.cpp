/*
 * Runs a small CONNECT proxy for tests on a thread of its own. The accept loop takes one client at
 * a time, reads its request header, records it, and then answers according to the behaviour set at
 * that moment: an error status, a bare close, or a tunnel to a port on 127.0.0.1. The test's
 * thread and the server's share the behaviour and the recorded requests under one mutex. The stop
 * flag is atomic and is looked at between short waits, which lets the destructor join the thread
 * while a tunnel is open.
 */
#include "tests/support/local_proxy.h"

#include <chrono>
#include <stdexcept>

#include "os_sockets.h"

namespace {

using Clock = std::chrono::steady_clock;
using os_sockets::Event;

// Bounds how long one sliced wait can go on after stop is set.
constexpr int kPollSliceMs = 50;
constexpr auto kRequestTimeLimit = std::chrono::seconds(10);
constexpr std::size_t kMaxHeaderBytes = 8192;

// Waits in short slices so that stop is noticed; 1 ready, 0 nothing yet, -1 stop or error.
int WaitSlice(int fd, Event event, const std::atomic<bool>& stop) {
    if (stop) return -1;
    const int r = os_sockets::WaitFor(fd, event, kPollSliceMs);
    return r < 0 ? -1 : r;
}

// A send may take only part of the bytes, so the loop goes on from what was accepted. There is no
// time limit here: a peer that stops reading holds the call until stop is set or the socket fails.
bool SendAll(int fd, const std::string& bytes, const std::atomic<bool>& stop) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const int ready = WaitSlice(fd, Event::Writable, stop);
        if (ready < 0) return false;
        if (ready == 0) continue;
        const long n = os_sockets::Send(fd, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// The request header up to its blank line, or empty when it does not come whole in time.
std::string ReadHeader(int fd, const std::atomic<bool>& stop) {
    const auto deadline = Clock::now() + kRequestTimeLimit;
    std::string header;
    char c = 0;
    // One byte at a time: what follows the blank line belongs to the tunnel.
    while (header.size() < kMaxHeaderBytes && Clock::now() < deadline) {
        const int ready = WaitSlice(fd, Event::Readable, stop);
        if (ready < 0) return {};
        if (ready == 0) continue;
        // Anything but one byte means that the client closed or the read failed, and the partial
        // header is dropped.
        if (os_sockets::Receive(fd, &c, 1) != 1) return {};
        header += c;
        if (header.ends_with("\r\n\r\n")) return header;
    }
    return {};
}

// The port of "CONNECT localhost:<port> HTTP/1.1" or "CONNECT 127.0.0.1:<port> ...", 0 for
// any other target.
unsigned short LocalTarget(const std::string& header) {
    // Each prefix includes the colon, so a longer host name that merely begins with localhost does
    // not match. For "CONNECT localhost:8443 HTTP/1.1" the prefix is 18 characters, the next space
    // is at 22, and the four characters between them give 8443.
    for (const std::string prefix : {"CONNECT localhost:", "CONNECT 127.0.0.1:"}) {
        if (!header.starts_with(prefix)) continue;
        const std::size_t end = header.find(' ', prefix.size());
        if (end == std::string::npos) return 0;
        try {
            // std::stoi throws when there are no digits or the number does not fit an int. Both
            // count as no local target, as does a port outside 1 to 65535.
            const int port = std::stoi(header.substr(prefix.size(), end - prefix.size()));
            return port > 0 && port < 65536 ? static_cast<unsigned short>(port) : 0;
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

// Returns a connected non-blocking socket that the caller must close, or -1. The wait for a
// pending connection is one piece of up to 2 seconds, so a stop during it is noticed only
// afterwards.
int ConnectToLoopback(unsigned short port) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo("127.0.0.1", std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    const int fd = os_sockets::OpenNonBlocking(AF_INET);
    bool connected = false;
    if (fd >= 0) {
        const auto started = os_sockets::Connect(fd, *found);
        // A pending connect turns writable on failure as well as on success, hence the separate
        // check of its outcome.
        connected = started == os_sockets::ConnectResult::Connected ||
                    (started == os_sockets::ConnectResult::Pending &&
                     os_sockets::WaitFor(fd, Event::Writable, 2000) > 0 &&
                     os_sockets::ConnectSucceeded(fd));
    }
    freeaddrinfo(found);
    if (!connected && fd >= 0) os_sockets::Close(fd);
    return connected ? fd : -1;
}

// Copies what is waiting on from to to; false once from has ended or either side failed.
bool Pass(int from, int to, const std::atomic<bool>& stop) {
    char buffer[4096];
    const long n = os_sockets::Receive(from, buffer, sizeof buffer);
    if (n <= 0) return false;
    // Built with an explicit length because tunnelled TLS data may hold zero bytes.
    return SendAll(to, std::string(buffer, static_cast<std::size_t>(n)), stop);
}

// Alternates between the two directions, giving each half a slice, so an idle pass takes about 50
// ms. The end of either side ends the whole tunnel; there is no half-closed state.
void Relay(int client, int server, const std::atomic<bool>& stop) {
    while (!stop) {
        if (os_sockets::WaitFor(client, Event::Readable, kPollSliceMs / 2) > 0 &&
            !Pass(client, server, stop)) {
            return;
        }
        if (os_sockets::WaitFor(server, Event::Readable, kPollSliceMs / 2) > 0 &&
            !Pass(server, client, stop)) {
            return;
        }
    }
}

}  // namespace

LocalProxy::LocalProxy() {
    listenFd_ = os_sockets::ListenOnLoopback(0, port_);
    if (listenFd_ < 0) throw std::runtime_error("local proxy: no port to listen on");
    // Started last, once the socket and port that the thread and callers use are set.
    thread_ = std::thread([this] { Run(); });
}

LocalProxy::~LocalProxy() {
    stop_ = true;
    // The thread still uses the listening socket until it ends, so the join must come before the
    // close.
    thread_.join();
    os_sockets::Close(listenFd_);
}

std::string LocalProxy::Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LocalProxy::SetBehaviour(Behaviour behaviour) {
    std::lock_guard lock(mutex_);
    behaviour_ = behaviour;
}

// Hands out a copy, because the server's thread may append to the list as soon as the lock is
// released.
std::vector<std::string> LocalProxy::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// The next client is accepted only after HandleConnection returns, so an open tunnel keeps others
// waiting. This loop owns the client's socket and closes it whichever way the handler ends.
void LocalProxy::Run() {
    while (!stop_) {
        if (os_sockets::WaitFor(listenFd_, Event::Readable, kPollSliceMs) <= 0) continue;
        const int fd = os_sockets::AcceptNonBlocking(listenFd_);
        if (fd < 0) continue;
        HandleConnection(fd);
        os_sockets::ShutdownBoth(fd);
        os_sockets::Close(fd);
    }
}

void LocalProxy::HandleConnection(int fd) {
    const std::string header = ReadHeader(fd, stop_);
    if (header.empty()) return;
    Behaviour behaviour;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(header);
        behaviour = behaviour_;
    }
    if (behaviour == Behaviour::CloseUnanswered) return;
    if (behaviour == Behaviour::AskPassword) {
        SendAll(fd,
                "HTTP/1.1 407 Proxy Authentication Required\r\n"
                "Proxy-Authenticate: Basic realm=\"local\"\r\nContent-Length: 0\r\n\r\n",
                stop_);
        return;
    }
    const unsigned short port = LocalTarget(header);
    if (behaviour == Behaviour::Refuse || port == 0) {
        SendAll(fd, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", stop_);
        return;
    }
    // Connecting comes before the 200, because after that answer the client takes every byte as
    // tunnel data and a 502 could no longer be reported.
    const int server = ConnectToLoopback(port);
    if (server < 0) {
        SendAll(fd, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n", stop_);
        return;
    }
    if (SendAll(fd, "HTTP/1.1 200 Connection established\r\n\r\n", stop_)) {
        if (behaviour == Behaviour::CloseMidTunnel) {
            // The client's first bytes (its TLS hello) arrive and go nowhere.
            while (!stop_ && WaitSlice(fd, Event::Readable, stop_) == 0) {
            }
            char buffer[4096];
            os_sockets::Receive(fd, buffer, sizeof buffer);
        } else {
            Relay(fd, server, stop_);
        }
    }
    os_sockets::ShutdownBoth(server);
    os_sockets::Close(server);
}
