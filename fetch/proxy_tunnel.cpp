#include "fetch/proxy_tunnel.h"

#include <algorithm>

#include "platform/tcp_socket.h"

namespace {

using Clock = std::chrono::steady_clock;

// A proxy's answer header is a few lines; one that goes on past this is no answer.
constexpr std::size_t kMaxAnswerHeader = 8192;

int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

ProxyTroubleKind TunnelAnswerKind(std::string_view header) {
    // "HTTP/1.x NNN reason"
    if (!header.starts_with("HTTP/1.") || header.size() < 12 || header[8] != ' ')
        return ProxyTroubleKind::Refused;
    const std::string_view code = header.substr(9, 3);
    if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return ProxyTroubleKind::Refused;
    if (code == "407") return ProxyTroubleKind::PasswordAsked;
    return code[0] == '2' ? ProxyTroubleKind::None : ProxyTroubleKind::Refused;
}

ProxyTroubleKind OpenProxyTunnel(TcpSocket& socket, const std::string& target,
                                 Clock::time_point deadline, int idleMs) {
    const std::string request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n";
    if (!socket.SendAll(request, std::min(RemainingMs(deadline), idleMs)))
        return ProxyTroubleKind::ClosedMidTunnel;

    // Read one byte at a time: the bytes after the blank line are the target's.
    std::string header;
    while (!header.ends_with("\r\n\r\n")) {
        if (header.size() >= kMaxAnswerHeader) return ProxyTroubleKind::Refused;
        char c = 0;
        const long n = socket.ReceiveSome(&c, 1, std::min(RemainingMs(deadline), idleMs));
        if (n < 0) return ProxyTroubleKind::Unreachable;  // no answer in time
        if (n == 0) return ProxyTroubleKind::ClosedMidTunnel;
        header += c;
    }
    return TunnelAnswerKind(header);
}
