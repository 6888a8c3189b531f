#pragma once

#include <atomic>
#include <cstddef>
#include <string>

struct addrinfo;

// One outgoing TCP connection with time limits. Once connected the descriptor is
// non-blocking: callers wait for it with WaitReadable and WaitWritable.
class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Resolves host, tries its IPv4 addresses before the others, and connects to port,
    // giving up after timeoutMs in all, name resolution included. Each address gets an equal
    // share of the time left when its turn comes.
    bool Connect(const std::string& host, unsigned short port, int timeoutMs);

    // The descriptor for handing to the TLS library; -1 when not connected.
    int Handle() const { return fd_; }

    // Wait up to timeoutMs; false on time-out or error.
    bool WaitReadable(int timeoutMs) const;
    bool WaitWritable(int timeoutMs) const;

    // Plain bytes before any TLS, such as a proxy's tunnel request and its answer.
    // SendAll sends all of bytes within timeoutMs; false on time-out or error.
    bool SendAll(const std::string& bytes, int timeoutMs) const;
    // Up to size bytes, waiting up to timeoutMs for the first: the count, 0 when the peer
    // ended the connection, -1 on time-out or error.
    long ReceiveSome(char* buffer, std::size_t size, int timeoutMs) const;

    // Ends both directions of the connection.
    void ShutdownBoth();
    // Releases the descriptor.
    void Close();

private:
    int fd_ = -1;
};

// Waits of the calling thread's sockets give up early once *flag is true, within a few
// hundredths of a second; nullptr (the default) lets them run their time. Name resolution is
// covered too.
void SetSocketCancelFlag(const std::atomic<bool>* flag);

// The system's name lookup (getaddrinfo). Tests put in a lookup of their own, for example one
// that never answers; nullptr restores the system's. Results are released with freeaddrinfo.
using NameLookup = int (*)(const char* host, const char* service, const addrinfo* hints,
                           addrinfo** result);
void SetNameLookupForTesting(NameLookup lookup);
