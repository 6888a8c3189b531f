/*
 * Runs a small HTTPS server for tests on a thread of its own. The constructor makes certificates
 * in a temporary folder, loads one into a TLS context, listens on loopback and then starts the
 * accept loop. Each connection goes through the handshake, the reading of one request, the choice
 * of an answer and one of several endings, orderly or deliberately broken. A flag named ok carries
 * the connection through these steps: once it is false, the remaining ones are skipped. Answers,
 * settings and counters are shared with the test's thread under one mutex, while an atomic stop
 * flag interrupts the waits.
 */
#include "tests/support/local_store.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "os_sockets.h"

#include "tests/support/test_certificates.h"
#include "tests/support/unique_temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

// A client that connects but never finishes its handshake or request is dropped after this.
constexpr auto kRequestTimeLimit = std::chrono::seconds(10);
// Time given to a client to read the answer and close after the server has sent it.
constexpr auto kLingerTimeLimit = std::chrono::seconds(2);
// The longest single wait, and so about the longest a stop goes unnoticed in WaitFor.
constexpr int kPollSliceMs = 50;
// Reading ends once this much has come without a blank line, and such a request gets no answer.
constexpr std::size_t kMaxRequestBytes = 65536;

SSL_CTX* Context(void* p) { return static_cast<SSL_CTX*>(p); }

using os_sockets::Event;

// Waits in short slices, so that the server notices stop; false on stop, deadline or error.
// Without an event it only waits for the deadline.
bool WaitFor(int fd, std::optional<Event> event, const std::atomic<bool>& stop,
             Clock::time_point deadline) {
    while (!stop && Clock::now() < deadline) {
        if (!event) {
            // The shorter of a slice and the time left, so a delay of 120 ms sleeps about 50, 50
            // and 20 ms.
            std::this_thread::sleep_for(std::min<Clock::duration>(
                std::chrono::milliseconds(kPollSliceMs), deadline - Clock::now()));
            continue;
        }
        const int r = os_sockets::WaitFor(fd, *event, kPollSliceMs);
        if (r > 0) return true;
        if (r < 0) return false;
    }
    return false;
}

// Runs one TLS operation on a non-blocking socket until it completes or fails.
template <typename Op>
int Retry(SSL* ssl, int fd, const std::atomic<bool>& stop, Clock::time_point deadline, Op op) {
    for (;;) {
        // SSL_get_error also looks at this thread's OpenSSL error queue. An old entry left there
        // could make a plain "try again" look like a fatal error.
        ERR_clear_error();
        int r = op();
        if (r > 0) return r;
        int error = SSL_get_error(ssl, r);
        // The direction to wait for comes from OpenSSL and not from the kind of operation, since a
        // TLS read may need to write and the reverse. Any other error leaves event empty and ends
        // the loop with -1, as do a stop, the deadline and the peer's close.
        const std::optional<Event> event = error == SSL_ERROR_WANT_READ    ? Event::Readable
                                           : error == SSL_ERROR_WANT_WRITE ? Event::Writable
                                                                           : std::optional<Event>();
        if (!event || !WaitFor(fd, event, stop, deadline)) return r > 0 ? r : -1;
    }
}

// "https://host/x?y" and "/x?y" both give "/x?y".
std::string PathPart(const std::string& target) {
    if (target.empty() || target[0] == '/') return target;
    std::size_t scheme = target.find("://");
    if (scheme == std::string::npos) return target;
    std::size_t slash = target.find('/', scheme + 3);
    return slash == std::string::npos ? "/" : target.substr(slash);
}

// The request target of "GET <target> HTTP/1.0\r\n...".
std::string RequestTarget(const std::string& request) {
    std::string line = request.substr(0, request.find("\r\n"));
    std::size_t first = line.find(' ');
    std::size_t last = line.rfind(' ');
    // With fewer than two spaces there is no target between them: "GET /x" has its first and last
    // space at the same place and gives an empty string, which ends in a 404. For "GET /x
    // HTTP/1.0" the spaces are at 3 and 6, giving "/x".
    if (first == std::string::npos || last <= first) return {};
    return line.substr(first + 1, last - first - 1);
}

const char* ReasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// The body is the very end of the returned string, and ServeCutBody relies on that to shorten it
// without parsing the header.
std::string Response(int status, const std::string& contentType, const std::string& body) {
    std::ostringstream out;
    out << "HTTP/1.0 " << status << ' ' << ReasonPhrase(status) << "\r\n"
        << "Content-Type: " << contentType << "\r\n"
        << "Content-Length: " << body.size() << "\r\n"
        << "Connection: close\r\n\r\n"
        << body;
    return out.str();
}

std::string NotFound() {
    return Response(404, "text/html; charset=UTF-8",
                    "<html><head><title>404 Not Found</title></head>"
                    "<body><h1>Not Found</h1></body></html>\n");
}

// The extension is compared exactly, so ".JPG" falls through to the general type. The path must
// come without its query, which would otherwise be part of the extension.
std::string ContentTypeOf(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".png") return "image/png";
    if (ext == ".gif") return "image/gif";
    if (ext == ".html" || ext == ".htm") return "text/html; charset=UTF-8";
    if (ext == ".txt") return "text/plain; charset=UTF-8";
    return "application/octet-stream";
}

// The answer from the served folder, or empty when it has no such file.
std::string AnswerFromFolder(const std::string& root, std::string path) {
    // The query plays no part in finding a file, whereas the answers registered by path are
    // matched with it.
    path = path.substr(0, path.find('?'));
    std::filesystem::path relative(path.empty() ? std::string() : path.substr(1));
    // "//etc/x" would turn into an absolute path that replaces root when joined.
    if (relative.has_root_path()) return {};
    // Refused by whole segment, so a name such as "a..b" is still served while "dp/../x" is not.
    for (const auto& part : relative) {
        if (part == "..") return {};
    }
    // The path "/" leaves nothing after its slash and would otherwise name the root folder itself.
    if (path.find('\0') != std::string::npos || relative.empty()) return {};
    std::ifstream in(std::filesystem::path(root) / relative, std::ios::binary);
    if (!in) return {};
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The files under dp are named by bare id, without an extension to tell their type from.
    bool isPage = path.rfind("/dp/", 0) == 0;
    // Even an empty file gives a status line and headers here, so an empty result can stand for
    // "no such file".
    return Response(200, isPage ? "text/html; charset=UTF-8" : ContentTypeOf(path), body);
}

// Ends our side of the connection, then lets the client read it all before the socket goes
// (closing with unread input would reset the connection).
void EndSending(int fd, const std::atomic<bool>& stop) {
    // Only the sending side is shut, so the client sees the end of the data while its own last
    // bytes can still be received and thrown away. The loop ends when the client closes, on a
    // stop, or after the linger time.
    os_sockets::ShutdownSending(fd);
    const auto lingerDeadline = Clock::now() + kLingerTimeLimit;
    char buffer[4096];
    while (WaitFor(fd, Event::Readable, stop, lingerDeadline) &&
           os_sockets::Receive(fd, buffer, sizeof buffer) > 0) {
    }
}

std::string MakeTempFolder() { return MakeUniqueTempFolder("local-store-").string(); }

}  // namespace

LocalStore::LocalStore(Certificate certificate, unsigned short port) {
    os_sockets::Start();  // on Linux: a peer that goes away must not end the test process
    folder_ = MakeTempFolder();
    // A constructor that throws gets no destructor call, so the handler below has to release
    // whatever was acquired so far.
    try {
        TestCertificateFiles files = MakeTestCertificates(folder_);
        caFile_ = files.caFile;
        const std::string& cert = certificate == Certificate::Valid       ? files.localhostCert
                                  : certificate == Certificate::OtherHost ? files.otherHostCert
                                                                          : files.untrustedCert;
        // Chosen by the same conditions as the certificate above; the two must stay in step, since
        // a key that does not belong to the certificate cannot be loaded with it.
        const std::string& key = certificate == Certificate::Valid       ? files.localhostKey
                                 : certificate == Certificate::OtherHost ? files.otherHostKey
                                                                         : files.untrustedKey;
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        // Stored before the checks so that the handler can free the context when loading the files
        // fails.
        context_ = ctx;
        if (ctx == nullptr ||
            SSL_CTX_use_certificate_file(ctx, cert.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM) != 1) {
            throw std::runtime_error("local store: cannot load the server certificate");
        }

        listenFd_ = os_sockets::ListenOnLoopback(port, port_);
        if (listenFd_ < 0) throw std::runtime_error("local store: cannot listen on 127.0.0.1");
    } catch (...) {
        // Still -1 if the failure came before listening. The context may be null in the same way,
        // which SSL_CTX_free accepts.
        if (listenFd_ >= 0) os_sockets::Close(listenFd_);
        SSL_CTX_free(Context(context_));
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        throw;
    }
    // Last, because the thread reads the socket and the context at once without a lock; neither
    // changes while it runs.
    thread_ = std::thread([this] { Run(); });
}

LocalStore::~LocalStore() {
    stop_ = true;
    // The thread may be in the middle of a connection that uses the context and the listening
    // socket, so both are released only after it has ended.
    thread_.join();
    os_sockets::Close(listenFd_);
    SSL_CTX_free(Context(context_));
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::u16string LocalStore::Host() const {
    std::string text = "localhost:" + std::to_string(port_);
    // Widening byte by byte is correct only because the text is plain ASCII.
    return std::u16string(text.begin(), text.end());
}

std::string LocalStore::CaFile() const { return caFile_; }

void LocalStore::ServeBody(const std::string& path, std::string body, int status,
                           const std::string& contentType) {
    ServeRaw(path, Response(status, contentType, body));
}

void LocalStore::ServeCutBody(const std::string& path, const std::string& body,
                              std::size_t keptBytes, const std::string& contentType) {
    std::string answer = Response(200, contentType, body);
    // Takes off the whole body, then gives back the part to keep: for a body of 1000 bytes and
    // keptBytes 300 the header and 300 bytes remain, while Content-Length still says 1000. A
    // keptBytes beyond the body's size leaves the answer whole.
    answer.resize(answer.size() - body.size() + std::min(keptBytes, body.size()));
    ServeRaw(path, std::move(answer));
}

void LocalStore::ServeRaw(const std::string& path, std::string rawResponse) {
    std::lock_guard lock(mutex_);
    // Keys are reduced to the path part just as AnswerFor reduces the request, so both forms of
    // address meet. Serving the same path again replaces the earlier answer.
    answers_[PathPart(path)] = std::move(rawResponse);
}

void LocalStore::ServeFolder(const std::string& root) {
    std::lock_guard lock(mutex_);
    root_ = root;
}

void LocalStore::SetMisbehaviour(Misbehaviour misbehaviour) {
    std::lock_guard lock(mutex_);
    misbehaviour_ = misbehaviour;
}

void LocalStore::SetRecordSize(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    // Zero would keep the sending loop in HandleConnection from moving on. 16384 is the most
    // plaintext one TLS record can carry; a larger piece would be split into several records.
    recordSize_ = bytes == 0 ? 1 : bytes > 16384 ? 16384 : bytes;
}

void LocalStore::SetRecordDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    recordDelay_ = delay;
}

int LocalStore::RequestCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(requests_.size());
}

std::vector<std::string> LocalStore::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int LocalStore::ConnectionCount() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

// Serves one connection to its end before accepting the next, so a stalled client holds up those
// behind it. Connections are counted before the handshake, which means that a client rejecting the
// certificate is counted although it sends no request.
void LocalStore::Run() {
    while (!stop_) {
        if (os_sockets::WaitFor(listenFd_, Event::Readable, kPollSliceMs) <= 0) continue;
        const int fd = os_sockets::AcceptNonBlocking(listenFd_);
        if (fd < 0) continue;
        {
            std::lock_guard lock(mutex_);
            ++connections_;
        }
        HandleConnection(fd);
        os_sockets::Close(fd);
    }
}

// A registered answer wins over a file in the served folder, and 404 comes last. Answers are
// looked up once the request is in, so one registered while the connection was already open is
// still found.
std::string LocalStore::AnswerFor(const std::string& request) const {
    std::string path = PathPart(RequestTarget(request));
    std::lock_guard lock(mutex_);
    auto found = answers_.find(path);
    if (found != answers_.end()) return found->second;
    if (!root_.empty()) {
        std::string answer = AnswerFromFolder(root_, path);
        if (!answer.empty()) return answer;
    }
    return NotFound();
}

// Takes one accepted socket through handshake, request, answer and ending. The socket itself stays
// the caller's to close, and some of the endings depend on that close following directly.
void LocalStore::HandleConnection(int fd) {
    SSL* ssl = SSL_new(Context(context_));
    if (ssl == nullptr) return;
    SSL_set_fd(ssl, fd);
    // What is sent is on its way before a reset, which drops whatever waits to be sent.
    os_sockets::SendWithoutDelay(fd);
    const auto deadline = Clock::now() + kRequestTimeLimit;
    Misbehaviour misbehaviour;
    std::size_t recordSize;
    std::chrono::milliseconds recordDelay;
    {
        std::lock_guard lock(mutex_);
        misbehaviour = misbehaviour_;
        recordSize = recordSize_;
        recordDelay = recordDelay_;
    }

    // The drip is left out because it has a sending loop of its own further down. With SendNothing
    // the request is still read, and the connection then goes on to the orderly close at the end.
    const bool sendsAnswer = misbehaviour != Misbehaviour::SendNothing &&
                             misbehaviour != Misbehaviour::Stall &&
                             misbehaviour != Misbehaviour::CloseAfterHandshake &&
                             misbehaviour != Misbehaviour::DripAnswer;
    const bool sendsHalf = misbehaviour == Misbehaviour::StallMidAnswer ||
                           misbehaviour == Misbehaviour::AlertMidAnswer ||
                           misbehaviour == Misbehaviour::ResetMidAnswer ||
                           misbehaviour == Misbehaviour::EndInsideRecord;
    const bool stalls =
        misbehaviour == Misbehaviour::Stall || misbehaviour == Misbehaviour::StallMidAnswer;

    bool ok = Retry(ssl, fd, stop_, deadline, [&] { return SSL_accept(ssl); }) > 0;
    // Skips every later step, the TLS closing message included; the caller's close then ends the
    // connection.
    if (ok && misbehaviour == Misbehaviour::CloseAfterHandshake) ok = false;

    std::string request;
    // The blank line is looked for in everything received so far, since it may be split between
    // two reads.
    while (ok && request.find("\r\n\r\n") == std::string::npos &&
           request.size() < kMaxRequestBytes) {
        char buffer[4096];
        int n =
            Retry(ssl, fd, stop_, deadline, [&] { return SSL_read(ssl, buffer, sizeof buffer); });
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    // Recorded before any answer is sent, so a client that has seen its answer will also find its
    // request counted.
    if (!request.empty()) {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    // The loop above can also end through the size limit, so the blank line is checked again
    // before answering.
    if (ok && request.find("\r\n\r\n") == std::string::npos) ok = false;

    if (ok && sendsAnswer) {
        std::string answer = AnswerFor(request);
        // Half of the complete response, headers included, rounded down: 1001 bytes become 500.
        // Content-Length still announces the full body.
        if (sendsHalf) answer.resize(answer.size() / 2);
        // A fresh limit for the whole answer, so time spent on the handshake and request is not
        // taken from it. Record delays do count against it.
        const auto writeDeadline = Clock::now() + kRequestTimeLimit;
        // One SSL_write for each piece makes one TLS record. An answer of 40000 bytes at the
        // default size goes out as 16384, 16384 and 7232. A retried write must repeat the same
        // bytes and length, which holds because sent and piece do not change until it succeeds.
        for (std::size_t sent = 0; ok && sent < answer.size(); sent += recordSize) {
            const int piece = static_cast<int>(std::min(recordSize, answer.size() - sent));
            ok = Retry(ssl, fd, stop_, writeDeadline,
                       [&] { return SSL_write(ssl, answer.data() + sent, piece); }) > 0;
            if (ok && recordDelay.count() > 0) {
                // Waiting for input that never comes is how this server sleeps while
                // still noticing a stop.
                WaitFor(fd, std::nullopt, stop_, Clock::now() + recordDelay);
            }
        }
    }

    if (ok && misbehaviour == Misbehaviour::DripAnswer) {
        // One byte a second until the answer is out, the client has gone or the store stops.
        const std::string answer = AnswerFor(request);
        for (std::size_t sent = 0; ok && sent < answer.size(); ++sent) {
            ok = Retry(ssl, fd, stop_, Clock::time_point::max(),
                       [&] { return SSL_write(ssl, answer.data() + sent, 1); }) > 0;
            // Anything readable now is the client's close.
            if (ok && WaitFor(fd, Event::Readable, stop_, Clock::now() + std::chrono::seconds(1))) ok = false;
        }
    }

    if (ok && misbehaviour == Misbehaviour::AlertMidAnswer) {
        // A fatal internal_error alert record, unencrypted.
        const unsigned char alert[] = {0x15, 0x03, 0x03, 0x00, 0x02, 0x02, 0x50};
        // Sent on the socket directly, past the TLS layer, which would have encrypted it.
        os_sockets::Send(fd, alert, sizeof alert);
        ok = false;  // no orderly close after a fatal alert
    }

    if (ok && (misbehaviour == Misbehaviour::ResetMidAnswer ||
               misbehaviour == Misbehaviour::ResetAfterAnswer)) {
        os_sockets::ResetOnClose(fd);  // the caller's close then resets
        ok = false;
    }

    if (ok && misbehaviour == Misbehaviour::EndInsideRecord) {
        // The header of an application data record announcing 16 KiB, and 100 of its bytes.
        std::string record = {0x17, 0x03, 0x03, 0x40, 0x00};
        record += std::string(100, '\x5A');
        os_sockets::Send(fd, record.data(), record.size());
    }

    if (ok && (misbehaviour == Misbehaviour::EndWithoutCloseNotify ||
               misbehaviour == Misbehaviour::EndInsideRecord)) {
        // No SSL_shutdown before it, so the client sees the TCP end without a closing message.
        // Clearing ok keeps the orderly close below from sending one after all.
        EndSending(fd, stop_);
        ok = false;
    }

    if (ok && stalls) {
        // Hold the connection until the client gives up or the store stops.
        while (WaitFor(fd, Event::Readable, stop_, Clock::time_point::max())) {
            char buffer[256];
            ERR_clear_error();
            int n = SSL_read(ssl, buffer, sizeof buffer);
            // Wanting more input only means that a record is still incomplete. Any other failure,
            // the client's close among them, ends the hold; data that does arrive is discarded.
            if (n <= 0 && SSL_get_error(ssl, n) != SSL_ERROR_WANT_READ) break;
        }
        ok = false;
    }

    if (ok) {
        // Orderly close: close_notify, then the end of the TCP connection.
        SSL_shutdown(ssl);
        EndSending(fd, stop_);
    }
    // Reached by all paths once the TLS object exists. Freeing it leaves the socket open, because
    // SSL_set_fd does not hand over ownership.
    SSL_free(ssl);
}
