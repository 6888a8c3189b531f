#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "fetch/proxy_trouble.h"

class TcpSocket;

// The kind of trouble the header of a proxy's answer to CONNECT means: None for a 2xx status.
ProxyTroubleKind TunnelAnswerKind(std::string_view header);

// Asks the proxy at the other end of socket for a tunnel to target ("host:port") and reads its
// answer up to the blank line, giving up at deadline or when no byte comes for idleMs. None
// when the tunnel is open: the next byte on socket is the target's.
ProxyTroubleKind OpenProxyTunnel(TcpSocket& socket, const std::string& target,
                                 std::chrono::steady_clock::time_point deadline, int idleMs);
