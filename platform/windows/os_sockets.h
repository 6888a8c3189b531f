#pragma once

// The socket calls of the TCP connection, Winsock form. A SOCKET is kept in an int, as the
// TLS library takes it.

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstddef>
#include <mutex>

namespace os_sockets {

enum class Event { Readable, Writable };
enum class ConnectResult { Connected, Pending, Failed };

// Winsock works once started; it stays started until the process ends.
inline void Start() {
    static std::once_flag once;
    std::call_once(once, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    });
}

inline SOCKET Native(int fd) { return static_cast<SOCKET>(fd); }

inline int OpenNonBlocking(int family) {
    Start();
    const SOCKET s = WSASocketW(family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return -1;
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        closesocket(s);
        return -1;
    }
    return static_cast<int>(s);
}

inline ConnectResult Connect(int fd, const addrinfo& address) {
    if (connect(Native(fd), address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0)
        return ConnectResult::Connected;
    return WSAGetLastError() == WSAEWOULDBLOCK ? ConnectResult::Pending : ConnectResult::Failed;
}

inline bool ConnectSucceeded(int fd) {
    int error = 0;
    int length = sizeof error;
    return getsockopt(Native(fd), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                      &length) == 0 &&
           error == 0;
}

// 1 when the event (or an error, such as a refused connection) came within timeoutMs, 0 when
// it did not, -1 on failure. select() is used because it reports a failed connect, which
// WSAPoll does not on every Windows.
inline int WaitFor(int fd, Event event, int timeoutMs) {
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(Native(fd), &ready);
    FD_SET(Native(fd), &failed);
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    const int r = select(0, event == Event::Readable ? &ready : nullptr,
                         event == Event::Writable ? &ready : nullptr, &failed, &limit);
    if (r == SOCKET_ERROR) return -1;
    return r > 0 ? 1 : 0;
}

inline void ShutdownBoth(int fd) { shutdown(Native(fd), SD_BOTH); }
inline void ShutdownSending(int fd) { shutdown(Native(fd), SD_SEND); }
// Sends what is written at once, without waiting to fill a segment.
inline void SendWithoutDelay(int fd) {
    const BOOL yes = TRUE;
    setsockopt(Native(fd), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes),
               sizeof yes);
}
// Makes the coming Close reset the connection instead of ending it in order.
inline void ResetOnClose(int fd) {
    const linger resetAtClose{1, 0};
    setsockopt(Native(fd), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&resetAtClose),
               sizeof resetAtClose);
}
inline long Send(int fd, const void* data, std::size_t size) {
    return send(Native(fd), static_cast<const char*>(data), static_cast<int>(size), 0);
}
inline long Receive(int fd, void* buffer, std::size_t size) {
    return recv(Native(fd), static_cast<char*>(buffer), static_cast<int>(size), 0);
}

// A socket listening on 127.0.0.1 at port (0: any free one) with a queue of backlog waiting
// connections, its port in actualPort; -1 when none can be had.
inline int ListenOnLoopback(unsigned short port, unsigned short& actualPort, int backlog = 16) {
    Start();
    const SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return -1;
    // Exclusive, so that no other program can take the port over meanwhile.
    BOOL yes = TRUE;
    setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(s, backlog) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(s);
        return -1;
    }
    actualPort = ntohs(address.sin_port);
    return static_cast<int>(s);
}

// The next waiting connection, non-blocking; -1 when there is none.
inline int AcceptNonBlocking(int listening) {
    const SOCKET s = accept(Native(listening), nullptr, nullptr);
    if (s == INVALID_SOCKET) return -1;
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    return static_cast<int>(s);
}
inline void Close(int fd) { closesocket(Native(fd)); }

}  // namespace os_sockets
