#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A local stand-in for a user's proxy: a plain TCP server on 127.0.0.1 (an ephemeral port),
// on a thread of its own, that answers "CONNECT localhost:<port>" by relaying to that port of
// this machine (a LocalStore), one connection at a time. It never connects anywhere else: a
// tunnel asked to another host is refused with 403.
//
//     LocalStore store;
//     LocalProxy proxy;
//     ScopedEnvironment route("https_proxy", proxy.Address());   // "http://127.0.0.1:<port>"
//     ... fetch from store.Host() ...
//     EXPECT_EQ(proxy.Requests().size(), 1u);
//
// The destructor stops it, even while a tunnel is open.
class LocalProxy {
public:
    // How the proxy treats every CONNECT that follows.
    enum class Behaviour {
        Relay,            // answers 200 and relays both ways until either side ends
        AskPassword,      // answers 407 with Proxy-Authenticate, then closes
        Refuse,           // answers 403, then closes
        CloseMidTunnel,   // answers 200, reads the first bytes the client sends, then closes
        CloseUnanswered,  // reads the request, then closes without a byte of answer
    };

    // Throws std::runtime_error when the server cannot start.
    LocalProxy();
    ~LocalProxy();
    LocalProxy(const LocalProxy&) = delete;
    LocalProxy& operator=(const LocalProxy&) = delete;

    unsigned short Port() const { return port_; }
    // "http://127.0.0.1:<port>", ready for https_proxy.
    std::string Address() const;

    void SetBehaviour(Behaviour behaviour);

    // The request headers received (request line and header lines, up to the blank line).
    std::vector<std::string> Requests() const;

private:
    void Run();
    void HandleConnection(int fd);

    unsigned short port_ = 0;
    int listenFd_ = -1;

    mutable std::mutex mutex_;
    Behaviour behaviour_ = Behaviour::Relay;
    std::vector<std::string> requests_;

    std::atomic<bool> stop_{false};
    std::thread thread_;
};
