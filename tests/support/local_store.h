#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A local stand-in for the store: a small HTTPS server on 127.0.0.1 (an ephemeral port
// unless one is asked for), running on a thread of its own, with a private certificate
// authority made when it starts. It answers one connection at a time and never talks to
// anything outside this machine.
//
// Typical use in a test:
//
//     LocalStore store;                                  // valid certificate for localhost
//     SetTrustedCertificateFile(store.CaFile());         // trust its private authority
//     StoreHost = store.Host();                          // u"localhost:<port>"
//     store.ServeBody("/dp/B000000001", "<html>...</html>");
//     ... run the code that fetches "https://" + StoreHost + "/dp/B000000001" ...
//     EXPECT_EQ(store.RequestCount(), 1);
//     SetTrustedCertificateFile("");                     // back to the system's authorities
//
// Paths are matched on the path part of the request target, so a request for
// "https://localhost:1234/dp/X" and one for "/dp/X" both find ServeBody("/dp/X", ...); a full
// address may be given to ServeBody too. Unknown paths answer 404 with a small page.
// The destructor stops the server, even while a client is connected, and removes its files.
//
// The program local_store_server (local_store_main.cpp) runs the same server over a folder of
// files for trying the program by hand: local_store_server --port N --root DIR --ca-out FILE.
class LocalStore {
public:
    // The certificate the server shows.
    enum class Certificate {
        Valid,      // for localhost, signed by the private authority of CaFile()
        OtherHost,  // for example.invalid, signed by the same authority
        Untrusted,  // for localhost, self-signed (not trusted through CaFile())
    };
    // How the server treats every request that follows.
    enum class Misbehaviour {
        None,                   // answers normally
        SendNothing,            // reads the request, then closes without a byte of answer
        Stall,                  // reads the request, then holds the connection and sends nothing
        StallMidAnswer,         // sends the first half of the answer, then holds the connection
        CloseAfterHandshake,    // closes right after the TLS handshake, before the request
        DripAnswer,             // sends the answer one byte a second
        AlertMidAnswer,         // sends the first half of the answer, then a fatal TLS alert in
                                // the clear (as a device in the path would), and closes
        ResetMidAnswer,         // sends the first half of the answer, then resets the connection
        ResetAfterAnswer,       // sends the whole answer, then resets the connection
        EndWithoutCloseNotify,  // sends the whole answer, then ends the TCP connection without
                                // the TLS closing message
        EndInsideRecord,        // sends the first half of the answer and the start of one more
                                // TLS record, then ends the TCP connection
    };

    // port 0 picks a free port. Throws std::runtime_error when the server cannot start.
    explicit LocalStore(Certificate certificate = Certificate::Valid, unsigned short port = 0);
    ~LocalStore();
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    // "localhost:<port>", ready for StoreHost or ImageHost.
    std::u16string Host() const;
    unsigned short Port() const { return port_; }
    // PEM file of the private authority, for SetTrustedCertificateFile.
    std::string CaFile() const;

    // Answers path with an HTTP/1.0 response: status line, Content-Type, Content-Length, blank
    // line, body.
    void ServeBody(const std::string& path, std::string body, int status = 200,
                   const std::string& contentType = "text/html; charset=UTF-8");
    // Answers path with a header announcing the whole body, then only its first keptBytes
    // bytes, then closes in order: a connection cut short.
    void ServeCutBody(const std::string& path, const std::string& body, std::size_t keptBytes,
                      const std::string& contentType = "image/jpeg");
    // Answers path with exactly these bytes (status line and header included, or not).
    void ServeRaw(const std::string& path, std::string rawResponse);
    // Answers paths that have no answer of their own with the files under root: a request
    // for /dp/<ID> is answered with root/dp/<ID> as an HTML page, any other path with the file
    // of that name (type from its extension). Paths holding ".." segments answer 404.
    void ServeFolder(const std::string& root);

    void SetMisbehaviour(Misbehaviour misbehaviour);
    // The server sends an answer in TLS records of this many bytes (16384 unless set), so
    // that a client reading 256 bytes at a time sees a known pattern of reads.
    void SetRecordSize(std::size_t bytes);
    // A slow store: the server waits this long after each record it sends (none unless set).
    void SetRecordDelay(std::chrono::milliseconds delay);

    // Requests received (complete request texts, as sent) and TCP connections accepted.
    int RequestCount() const;
    std::vector<std::string> Requests() const;
    int ConnectionCount() const;

private:
    void Run();
    void HandleConnection(int fd);
    std::string AnswerFor(const std::string& request) const;

    std::string folder_;  // temporary folder of the certificate files
    std::string caFile_;
    unsigned short port_ = 0;
    int listenFd_ = -1;
    void* context_ = nullptr;  // SSL_CTX, kept opaque so that users need no OpenSSL headers

    mutable std::mutex mutex_;
    std::map<std::string, std::string> answers_;
    std::string root_;
    Misbehaviour misbehaviour_ = Misbehaviour::None;
    std::size_t recordSize_ = 16384;
    std::chrono::milliseconds recordDelay_{0};
    std::vector<std::string> requests_;
    int connections_ = 0;

    std::atomic<bool> stop_{false};
    std::thread thread_;
};
