#pragma once

#include <string>

// What kept a fetch from getting through the user's proxy.
enum class ProxyTroubleKind {
    None,
    Unreachable,      // no connection to the proxy
    PasswordAsked,    // it answered 407: it wants credentials, which this program has none of
    Refused,          // it answered the tunnel request with another status than 2xx
    ClosedMidTunnel,  // it ended the connection before the store's answer came whole
};

struct ProxyTrouble {
    ProxyTroubleKind kind = ProxyTroubleKind::None;
    std::string proxy;  // "host:port" of the proxy, as the status line names it
    bool operator==(const ProxyTrouble&) const = default;
};
