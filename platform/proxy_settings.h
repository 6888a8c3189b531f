#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A proxy that tunnels connections (HTTP CONNECT): a host name or address and a port.
struct ProxyAddress {
    std::string host;
    unsigned short port = 0;

    // "host:port" ("[v6]:port" for an IPv6 address), as the status line names it.
    std::string Text() const;
    bool operator==(const ProxyAddress&) const = default;
};

// Hosts reached without the proxy.
struct ProxyBypass {
    std::vector<std::string> names;  // lower case; ".example.com" is a suffix, any other whole
    bool everything = false;         // "*": no host goes through the proxy
    bool plainNames = false;         // "<local>": names without a dot do not either

    bool Covers(std::string_view host) const;
    bool operator==(const ProxyBypass&) const = default;
};

// Why a proxy setting that is set cannot be used: this program asks a proxy for a tunnel in
// plain HTTP and speaks no proxy authentication.
enum class UnusableProxyReason {
    Credentials,  // a user name or password in the address
    Scheme,       // a scheme other than http ("https://", "socks5://", a SOCKS entry)
    Path,         // a path after the host (a configuration script's address, say)
    Unreadable,   // no host and port can be read
};

struct UnusableProxy {
    UnusableProxyReason reason = UnusableProxyReason::Unreadable;
    // What of the setting may be shown: scheme, host and port, never the credentials; empty
    // when no host can be read. ASCII only.
    std::string shown;
    bool operator==(const UnusableProxy&) const = default;
};

// A proxy setting as read: an address, why the address it holds cannot be used, or neither
// (the setting is empty).
struct ProxySetting {
    std::optional<ProxyAddress> address;
    std::optional<UnusableProxy> unusable;
    bool IsSet() const { return address.has_value() || unusable.has_value(); }
    bool operator==(const ProxySetting&) const = default;
};

// "http://host:port", "host:port" or "host", with or without a trailing slash; a missing port
// is 80. Anything else that is not blank is an unusable setting.
ProxySetting ReadProxySetting(std::string_view text);

// no_proxy: a comma list of host names, ".domain" (or "*.domain") suffixes and "*".
ProxyBypass ParseNoProxy(std::string_view list);

// The proxy list of the user's Windows setting: "host:port", or per scheme
// "https=host:port;http=host:port" (only the https entry is used then). A SOCKS entry, which
// Windows uses for a scheme without an entry of its own, is an unusable setting when there is
// no https entry and no entry for every scheme.
ProxySetting ParseWindowsProxyList(std::string_view list);

// The bypass list of the user's Windows setting: entries split by ';' or white space,
// "*.domain" suffixes and "<local>".
ProxyBypass ParseWindowsBypassList(std::string_view list);

// Which proxy, if any, carries a connection to host.
struct ProxyChoice {
    std::optional<ProxyAddress> proxy;  // none: straight to host, unless unusable
    // A proxy is set for host but cannot be used: no connection at all, for a connection
    // straight to host would bypass the proxy the user set.
    std::optional<UnusableProxy> unusable;
    bool operator==(const ProxyChoice&) const = default;
};

// The environment's choice: https_proxy (or HTTPS_PROXY) with no_proxy (or NO_PROXY);
// nullopt when https_proxy is not set (or blank).
std::optional<ProxyChoice> EnvironmentProxyChoice(std::string_view host);

// The proxy for a connection to host as the user set it: the environment first and, on
// Windows, then the user's proxy setting (Internet Options). An automatic configuration
// script is not read: such a setting goes straight to host.
ProxyChoice ProxyFor(std::string_view host);
