#pragma once

#include <string>

// What kept a fetch from getting through the user's proxy.
enum class ProxyTroubleKind {
    None,
    Unreachable,      // no connection to the proxy
    PasswordAsked,    // it answered 407: it wants credentials, which this program has none of
    Refused,          // it answered the tunnel request with another status than 2xx
    ClosedMidTunnel,  // it ended the connection before the store's answer came whole
    // A proxy is set that this program cannot use; no connection was made.
    SettingHasCredentials,  // a user name or password in its address
    SettingNotHttp,         // a scheme other than http
    SettingHasPath,         // a path after its host
    SettingUnreadable,      // no host and port to read
};

struct ProxyTrouble {
    ProxyTroubleKind kind = ProxyTroubleKind::None;
    // "host:port" of the proxy, as the status line names it (with the scheme of a setting
    // that is not http; empty for a setting that cannot be read). ASCII only.
    std::string proxy;
    bool operator==(const ProxyTrouble&) const = default;
};
