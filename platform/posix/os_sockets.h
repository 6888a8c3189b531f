#pragma once

// The socket calls of the TCP connection, POSIX form. Sockets are int descriptors.

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <mutex>

namespace os_sockets {

enum class Event { Readable, Writable };
enum class ConnectResult { Connected, Pending, Failed };

// The TLS library writes to the descriptor with plain write(): a peer that has gone away must
// make that write fail with EPIPE instead of ending the program. A handler installed by
// someone else is left alone.
inline void Start() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            signal(SIGPIPE, SIG_IGN);
        }
    });
}

inline int OpenNonBlocking(int family) {
    return socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

inline ConnectResult Connect(int fd, const addrinfo& address) {
    if (connect(fd, address.ai_addr, address.ai_addrlen) == 0) return ConnectResult::Connected;
    return errno == EINPROGRESS ? ConnectResult::Pending : ConnectResult::Failed;
}

inline bool ConnectSucceeded(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// 1 when the event (or a hang-up or error) came within timeoutMs, 0 when it did not or a
// signal cut the wait short, -1 on failure.
inline int WaitFor(int fd, Event event, int timeoutMs) {
    const short events = event == Event::Readable ? POLLIN : POLLOUT;
    pollfd p{fd, events, 0};
    const int r = poll(&p, 1, timeoutMs);
    if (r > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0 ? 1 : 0;
    if (r < 0) return errno == EINTR ? 0 : -1;
    return 0;
}

inline void ShutdownBoth(int fd) { shutdown(fd, SHUT_RDWR); }
inline void ShutdownSending(int fd) { shutdown(fd, SHUT_WR); }
// Sends what is written at once, without waiting to fill a segment.
inline void SendWithoutDelay(int fd) {
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}
// Makes the coming Close reset the connection instead of ending it in order.
inline void ResetOnClose(int fd) {
    const linger resetAtClose{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &resetAtClose, sizeof resetAtClose);
}
inline long Send(int fd, const void* data, std::size_t size) {
    return send(fd, data, size, MSG_NOSIGNAL);
}
inline long Receive(int fd, void* buffer, std::size_t size) { return recv(fd, buffer, size, 0); }

// A socket listening on 127.0.0.1 at port (0: any free one) with a queue of backlog waiting
// connections, its port in actualPort; -1 when none can be had.
inline int ListenOnLoopback(unsigned short port, unsigned short& actualPort, int backlog = 16) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    actualPort = ntohs(address.sin_port);
    return fd;
}

// The next waiting connection, non-blocking; -1 when there is none.
inline int AcceptNonBlocking(int listening) {
    return accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}
inline void Close(int fd) { close(fd); }

}  // namespace os_sockets
