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

// "http://host:port", "host:port" or "host", with or without a trailing slash; a missing port
// is 80. nullopt for anything else (another scheme, user names, a bad port).
std::optional<ProxyAddress> ParseProxyAddress(std::string_view text);

// no_proxy: a comma list of host names, ".domain" (or "*.domain") suffixes and "*".
ProxyBypass ParseNoProxy(std::string_view list);

// The proxy list of the user's Windows setting: "host:port", or per scheme
// "https=host:port;http=host:port" (only the https entry is used then).
std::optional<ProxyAddress> ParseWindowsProxyList(std::string_view list);

// The bypass list of the user's Windows setting: entries split by ';' or white space,
// "*.domain" suffixes and "<local>".
ProxyBypass ParseWindowsBypassList(std::string_view list);

// Which proxy, if any, carries a connection to host.
struct ProxyChoice {
    std::optional<ProxyAddress> proxy;  // none: straight to host
    bool operator==(const ProxyChoice&) const = default;
};

// The environment's choice: https_proxy (or HTTPS_PROXY) with no_proxy (or NO_PROXY);
// nullopt when https_proxy is not set to an address.
std::optional<ProxyChoice> EnvironmentProxyChoice(std::string_view host);

// The proxy for a connection to host as the user set it: the environment first and, on
// Windows, then the user's proxy setting (Internet Options). An automatic configuration
// script is not read: such a setting goes straight to host.
ProxyChoice ProxyFor(std::string_view host);
