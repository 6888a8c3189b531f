#include "fetch/https_client.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>

#include "fetch/http_response.h"
#include "fetch/proxy_tunnel.h"
#include "library/text.h"
#include "platform/proxy_settings.h"
#include "platform/system_trust.h"
#include "platform/tcp_socket.h"

unsigned char ResponseBuffer[ResponseCapacity + 1];

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultConnectMs = 15000;  // connecting and the TLS handshake
constexpr int kDefaultIdleMs = 30000;     // waiting for the next byte
// The whole call: a 1 MiB page takes 131 s at 64 kbit/s.
constexpr int kDefaultTotalMs = 180000;
constexpr unsigned short kHttpsPort = 443;
constexpr std::size_t kChunkSize = 256;

int connectLimitMs = kDefaultConnectMs;
int idleLimitMs = kDefaultIdleMs;
int totalLimitMs = kDefaultTotalMs;
std::string trustedCertificateFile;
int lastResponseStatus = 0;

std::mutex proxyTroubleMutex;
ProxyTrouble proxyTrouble;

void RecordProxyTrouble(const ProxyTrouble& trouble) {
    std::lock_guard lock(proxyTroubleMutex);
    proxyTrouble = trouble;
}

struct Endpoint {
    std::string name;  // for resolution, server name indication and the certificate check
    unsigned short port = kHttpsPort;
};

bool ParsePort(const std::string& digits, unsigned short& port) {
    if (digits.empty() || digits.size() > 5) return false;
    unsigned value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return false;
    port = static_cast<unsigned short>(value);
    return true;
}

// "name", "name:port", "[v6]" or "[v6]:port"; a bare IPv6 address has no port.
bool SplitHost(const std::string& host, Endpoint& endpoint) {
    std::string portText;
    if (!host.empty() && host[0] == '[') {
        std::size_t close = host.find(']');
        if (close == std::string::npos) return false;
        endpoint.name = host.substr(1, close - 1);
        std::string rest = host.substr(close + 1);
        if (!rest.empty() && (rest[0] != ':' || !ParsePort(rest.substr(1), endpoint.port))) {
            return false;
        }
    } else if (std::size_t colon = host.find(':');
               colon != std::string::npos && host.find(':', colon + 1) == std::string::npos) {
        endpoint.name = host.substr(0, colon);
        if (!ParsePort(host.substr(colon + 1), endpoint.port)) return false;
    } else {
        endpoint.name = host;
    }
    return !endpoint.name.empty();
}

// Rounded up, so that a wait for it never ends before the deadline.
int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Ended: the server ended the data in order; Cut: the connection broke off before that (a
// reset, an end inside a TLS record) or failed otherwise; Broken: the TLS layer failed on its
// way (an alert, a record that does not decrypt), so what came so far cannot be trusted whole.
enum class IoResult { Done, Ended, Cut, Broken, TimedOut };

// Why the answer stopped coming in.
enum class ReceiveEnd { Ended, Cut, Capped, TimedOut, Broken };

// A peer that closed the TCP connection without the TLS closing message.
bool EndedWithoutCloseNotify() {
    return ERR_GET_REASON(ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING;
}

ProxyTroubleKind TroubleOf(UnusableProxyReason reason) {
    switch (reason) {
        case UnusableProxyReason::Credentials:
            return ProxyTroubleKind::SettingHasCredentials;
        case UnusableProxyReason::Scheme:
            return ProxyTroubleKind::SettingNotHttp;
        case UnusableProxyReason::Path:
            return ProxyTroubleKind::SettingHasPath;
        case UnusableProxyReason::Unreadable:
            break;
    }
    return ProxyTroubleKind::SettingUnreadable;
}

// One TLS connection over one socket; the destructor tears them down in order.
class TlsConnection {
public:
    ~TlsConnection() {
        // A fatal error forbids the close_notify; otherwise one is sent without waiting for
        // the server's.
        if (ssl_ != nullptr && established_ && !fatal_) SSL_shutdown(ssl_);
        SSL_free(ssl_);
        SSL_CTX_free(context_);
        socket_.ShutdownBoth();
        socket_.Close();
    }

    bool Open(const Endpoint& endpoint, Clock::time_point connectDeadline) {
        if (!Connect(endpoint, connectDeadline)) return false;
        OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
        OPENSSL_init_ssl(0, nullptr);
        context_ = SSL_CTX_new(TLS_client_method());
        if (context_ == nullptr || !SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION)) {
            return false;
        }
        const bool trusted = trustedCertificateFile.empty()
                                 ? TrustSystemAuthorities(context_)
                                 : SSL_CTX_load_verify_locations(
                                       context_, trustedCertificateFile.c_str(), nullptr) == 1;
        if (!trusted) return false;
        SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
        host_ = endpoint.name;
        if (trustedCertificateFile.empty())
            SSL_CTX_set_cert_verify_callback(context_, CheckWithSystemToo, &host_);

        ssl_ = SSL_new(context_);
        if (ssl_ == nullptr || SSL_set_fd(ssl_, socket_.Handle()) != 1) return false;
        // An address is checked against the certificate's IP entries; a name is also sent
        // as the server name, so that a shared server shows the right certificate.
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), endpoint.name.c_str()) != 1) {
            SSL_set_hostflags(ssl_, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
            if (SSL_set_tlsext_host_name(ssl_, endpoint.name.c_str()) != 1 ||
                SSL_set1_host(ssl_, endpoint.name.c_str()) != 1) {
                return false;
            }
        }
        const IoResult handshake = Drive(connectDeadline, [this] { return SSL_connect(ssl_); });
        established_ = handshake == IoResult::Done;
        // The tunnel ended before the store's handshake did: the proxy let it go. A refused
        // certificate, by contrast, is the store's.
        if (!trouble_.proxy.empty() && (handshake == IoResult::Cut || handshake == IoResult::Ended))
            trouble_.kind = ProxyTroubleKind::ClosedMidTunnel;
        return established_;
    }

    // What the proxy did to this connection; None when it went straight or the tunnel held.
    const ProxyTrouble& Trouble() const { return trouble_; }

    IoResult Write(const std::string& bytes, Clock::time_point deadline) {
        return Drive(deadline,
                     [&] { return SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())); });
    }

    // Done with count > 0, else how the data ended.
    IoResult Read(unsigned char* chunk, int size, Clock::time_point deadline, int& count) {
        return Drive(deadline, [&] { return count = SSL_read(ssl_, chunk, size); });
    }

private:
    // The TLS library's check against the listed roots, then, when that fails, the system's
    // own: a root the system fetches only while it checks is not among those listed. The host
    // name goes into both checks.
    static int CheckWithSystemToo(X509_STORE_CTX* check, void* host) {
        if (X509_verify_cert(check) == 1) return 1;
        if (!SystemTrustsServerChain(X509_STORE_CTX_get0_untrusted(check),
                                     *static_cast<const std::string*>(host))) {
            return 0;
        }
        X509_STORE_CTX_set_error(check, X509_V_OK);
        return 1;
    }

    // A TCP connection to the store, straight or through a tunnel of the user's proxy.
    bool Connect(const Endpoint& endpoint, Clock::time_point deadline) {
        const ProxyChoice route = ProxyFor(endpoint.name);
        if (route.unusable) {
            trouble_ = {TroubleOf(route.unusable->reason), route.unusable->shown};
            return false;
        }
        if (!route.proxy)
            return socket_.Connect(endpoint.name, endpoint.port, RemainingMs(deadline));
        trouble_.proxy = route.proxy->Text();
        if (!socket_.Connect(route.proxy->host, route.proxy->port, RemainingMs(deadline))) {
            trouble_.kind = ProxyTroubleKind::Unreachable;
            return false;
        }
        const ProxyAddress store{endpoint.name, endpoint.port};
        trouble_.kind = OpenProxyTunnel(socket_, store.Text(), deadline, idleLimitMs);
        return trouble_.kind == ProxyTroubleKind::None;
    }

    // Runs one TLS operation on the non-blocking socket, waiting for it as it asks. It is
    // given up when nothing arrives or leaves for the idle limit, or at the deadline.
    template <typename Operation>
    IoResult Drive(Clock::time_point deadline, Operation operation) {
        for (;;) {
            ERR_clear_error();
            const int r = operation();
            if (r > 0) return IoResult::Done;
            const int error = SSL_get_error(ssl_, r);
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
                return Stopped(error);
            const int left = std::min(RemainingMs(deadline), idleLimitMs);
            const bool ready =
                left > 0 && (error == SSL_ERROR_WANT_READ ? socket_.WaitReadable(left)
                                                          : socket_.WaitWritable(left));
            // The call is given up: the time ran out (or waiting itself failed).
            if (!ready) return IoResult::TimedOut;
        }
    }

    // What an operation's error (other than a wish to wait) says about the data.
    IoResult Stopped(int error) {
        if (error == SSL_ERROR_ZERO_RETURN) return IoResult::Ended;  // the TLS closing message
        if (error == SSL_ERROR_SYSCALL || error == SSL_ERROR_SSL) fatal_ = true;
        if (error != SSL_ERROR_SSL) return IoResult::Cut;  // a reset, among others
        if (!EndedWithoutCloseNotify()) return IoResult::Broken;
        // Many servers of HTTP/1.0 answers end the TCP connection without the closing message
        // once the last record is out; an end with part of a record in hand cut that record.
        return SSL_has_pending(ssl_) == 1 ? IoResult::Cut : IoResult::Ended;
    }

    TcpSocket socket_;
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
    std::string host_;  // for the system's check of the server's chain
    bool established_ = false;
    bool fatal_ = false;
    ProxyTrouble trouble_;
};

// Collects the answer into ResponseBuffer in chunks, keeping only chunks that fit whole;
// total is the number of bytes kept.
ReceiveEnd Receive(TlsConnection& connection, Clock::time_point deadline, std::size_t& total) {
    unsigned char chunk[kChunkSize];
    total = 0;
    for (;;) {
        int n = 0;
        const IoResult r = connection.Read(chunk, static_cast<int>(kChunkSize), deadline, n);
        if (r == IoResult::TimedOut) return ReceiveEnd::TimedOut;
        if (r == IoResult::Broken) return ReceiveEnd::Broken;
        if (r == IoResult::Ended) return ReceiveEnd::Ended;
        if (r != IoResult::Done) return ReceiveEnd::Cut;
        const auto count = static_cast<std::size_t>(n);
        if (total + count > ResponseCapacity) return ReceiveEnd::Capped;
        std::memcpy(ResponseBuffer + total, chunk, count);
        total += count;
    }
}

}  // namespace

// Host and URL go verbatim into the request: a control character (C0, DEL or C1), or a space,
// in them could add header lines or requests of their own, so such a text is refused.
bool IsSafeRequestText(const std::u16string& text) {
    for (char16_t c : text) {
        if (c <= 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    }
    return true;
}

unsigned HttpsGet(const std::u16string& host, const std::u16string& url) {
    lastResponseStatus = 0;
    if (!IsSafeRequestText(host) || !IsSafeRequestText(url)) return 0;
    const std::string hostText = WideToAnsi(host);
    Endpoint endpoint;
    if (!SplitHost(hostText, endpoint)) return 0;

    const auto start = Clock::now();
    const auto connectDeadline = start + std::chrono::milliseconds(connectLimitMs);
    const auto totalDeadline = start + std::chrono::milliseconds(totalLimitMs);

    TlsConnection connection;
    const bool opened = connection.Open(endpoint, std::min(connectDeadline, totalDeadline));
    RecordProxyTrouble(connection.Trouble().kind == ProxyTroubleKind::None ? ProxyTrouble{}
                                                                           : connection.Trouble());
    if (!opened) return 0;
    const std::string request =
        "GET " + WideToAnsi(url) + " HTTP/1.0\r\nHost: " + hostText + "\r\n\r\n";
    if (connection.Write(request, totalDeadline) != IoResult::Done) return 0;

    std::size_t total = 0;
    const ReceiveEnd end = Receive(connection, totalDeadline, total);
    if (end == ReceiveEnd::TimedOut || end == ReceiveEnd::Broken) return 0;
    ResponseBuffer[total] = 0;
    // A cut answer (half a cover, a page without its end) is no answer: stored, it would
    // stand for the whole one and never be fetched again. The buffer, by contrast, cuts on
    // purpose: a page's markers are in its first part, and a cover cut there does not decode
    // whole, which the cover's download checks.
    if (end == ReceiveEnd::Capped
            ? EndsInsideHeader(ResponseBuffer, total)
            : !IsWholeAnswer(ResponseBuffer, total,
                             end == ReceiveEnd::Ended ? AnswerEnd::InOrder : AnswerEnd::Cut)) {
        return 0;
    }
    lastResponseStatus = ResponseStatus(ResponseBuffer, total);
    return static_cast<unsigned>(StripResponseHeader(ResponseBuffer, total));
}

int LastResponseStatus() { return lastResponseStatus; }

int FetchToFile(const std::u16string& path, const std::u16string& host, const std::u16string& url) {
    std::ofstream file(PathFromText(path), std::ios::binary | std::ios::trunc);
    if (!file) return 0;
    const unsigned size = HttpsGet(host, url);
    const int status = LastResponseStatus();
    // A server error page is no answer: the file stays empty, so the caller tries again.
    if (size == 0 || status / 100 == 5) return status;
    file.write(reinterpret_cast<const char*>(ResponseBuffer), size);
    return status;
}

void SetTrustedCertificateFile(const std::string& pemPath) { trustedCertificateFile = pemPath; }

void SetHttpsTimeoutsForTesting(int connectMs, int idleMs, int totalMs) {
    connectLimitMs = connectMs > 0 ? connectMs : kDefaultConnectMs;
    idleLimitMs = idleMs > 0 ? idleMs : kDefaultIdleMs;
    totalLimitMs = totalMs > 0 ? totalMs : kDefaultTotalMs;
}

ProxyTrouble CurrentProxyTrouble() {
    std::lock_guard lock(proxyTroubleMutex);
    return proxyTrouble;
}
