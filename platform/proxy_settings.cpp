/*
 * Reads proxy settings from text and decides which hosts go round the proxy. ReadProxySetting
 * takes one address apart and yields either a usable host and port or a reason it cannot be used,
 * with text fit to show. The environment and the Windows list both pass their addresses through
 * it, and both kinds of bypass list end up in a ProxyBypass, whose Covers answers for a host.
 * EnvironmentProxyChoice joins the two halves: setting first, then bypass.
 */
#include "platform/proxy_settings.h"

#include <cstdlib>

namespace {

constexpr unsigned short kDefaultProxyPort = 80;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Changes ASCII letters alone, so the locale has no say in how names and schemes compare.
std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = Lower(c);
    return lower;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The result is a view into text, so the caller's characters must outlive it.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<unsigned short> Port(std::string_view digits) {
    // Five digits at most keep value under 100000, so the sum below cannot overflow. Leading zeros
    // pass: "00080" is 80.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    return static_cast<unsigned short>(value);
}

// A host name or address goes verbatim into the connection's lookup and the status line:
// letters, digits and the few marks of names and addresses only.
bool IsHostText(std::string_view host) {
    if (host.empty()) return false;
    for (char c : host) {
        const bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' || c == ':';
        if (!fits) return false;
    }
    return true;
}

// A scheme is shown back: a letter, then letters, digits, "+", "-" and ".".
bool IsSchemeText(std::string_view scheme) {
    // Expects lower case already, as ReadProxySetting passes it; "HTTP" would be refused here.
    if (scheme.empty() || scheme.size() > 16 || scheme.front() < 'a' || scheme.front() > 'z')
        return false;
    for (char c : scheme) {
        const bool fits =
            (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!fits) return false;
    }
    return true;
}

// "host", "host:port", "[v6]" or "[v6]:port"; a missing port is 80. A bare IPv6 address,
// whose colons cannot be told from a port's, is not read.
std::optional<ProxyAddress> HostAndPort(std::string_view text) {
    ProxyAddress address;
    std::string_view portText;
    bool hasPort = false;
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // For "[::1]:3128" close is 4, the host becomes "::1" and rest is ":3128".
        address.host = std::string(text.substr(1, close - 1));
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            portText = rest.substr(1);
            hasPort = true;
        }
    } else {
        // The first colon ends the host. In "fe80::1" that leaves ":1" as the port, which Port
        // refuses, so the bare IPv6 address is turned down.
        const std::size_t colon = text.find(':');
        address.host = std::string(text.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = text.substr(colon + 1);
            hasPort = true;
        }
        if (address.host.find(':') != std::string::npos) return std::nullopt;
    }
    if (!IsHostText(address.host)) return std::nullopt;
    // A colon with nothing after it is not a missing port: "host:" goes on to Port and is refused,
    // while "host" gets the default.
    if (!hasPort) {
        address.port = kDefaultProxyPort;
        return address;
    }
    const std::optional<unsigned short> port = Port(portText);
    if (!port) return std::nullopt;
    address.port = *port;
    return address;
}

// Splits on any of the separators, dropping empty pieces and the spaces around them.
std::vector<std::string_view> Pieces(std::string_view list, std::string_view separators) {
    // The pieces are views into list and copy nothing. "a, ,b" split on "," gives "a" and "b".
    std::vector<std::string_view> pieces;
    while (!list.empty()) {
        const std::size_t end = list.find_first_of(separators);
        const std::string_view piece = Trimmed(list.substr(0, end));
        if (!piece.empty()) pieces.push_back(piece);
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return pieces;
}

// One bypass entry: "*" is every host, "*.domain" and ".domain" a suffix, a trailing dot and
// a port are dropped.
void AddBypassEntry(ProxyBypass& bypass, std::string_view entry) {
    if (entry == "*") {
        bypass.everything = true;
        return;
    }
    // Takes off the star but leaves the dot: "*.example.com" becomes ".example.com", the form
    // Covers expects for a suffix.
    if (entry.starts_with("*.")) entry.remove_prefix(1);
    // A port is cut off only after a single colon, so "example.com:8080" loses it while "::1"
    // stays whole.
    if (const std::size_t colon = entry.rfind(':'); colon != std::string_view::npos &&
                                                    entry.find(':') == colon &&
                                                    Port(entry.substr(colon + 1))) {
        entry = entry.substr(0, colon);
    }
    while (!entry.empty() && entry.back() == '.' && entry != ".") entry.remove_suffix(1);
    // What is left may be empty, as from ":80", and is then not stored. Covers relies on this when
    // it looks at an entry's first character.
    if (!entry.empty() && entry != ".") bypass.names.push_back(LowerCase(entry));
}

}  // namespace

std::string ProxyAddress::Text() const {
    // Brackets keep an IPv6 address apart from the port, as in "[::1]:3128", which HostAndPort can
    // read back.
    const std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return name + ":" + std::to_string(port);
}

bool ProxyBypass::Covers(std::string_view host) const {
    if (everything) return true;
    const std::string name = LowerCase(host);
    // An IPv6 address such as "::1" has no dot either; the colon test keeps it from passing as a
    // plain name.
    if (plainNames && name.find('.') == std::string::npos && name.find(':') == std::string::npos)
        return true;
    for (const std::string& entry : names) {
        // ".domain" covers the domain itself and every name under it; "domain" as well.
        const std::string_view domain =
            entry.front() == '.' ? std::string_view(entry).substr(1) : std::string_view(entry);
        if (name == domain) return true;
        if (name.size() > domain.size() && name.ends_with(domain) &&
            name[name.size() - domain.size() - 1] == '.') {
            return true;
        }
    }
    return false;
}

ProxySetting ReadProxySetting(std::string_view text) {
    text = Trimmed(text);
    // Blank text means no setting at all, which differs from an unusable one.
    if (text.empty()) return {};
    const auto unusable = [](UnusableProxyReason reason, std::string shown) {
        return ProxySetting{std::nullopt, UnusableProxy{reason, std::move(shown)}};
    };
    std::string scheme;
    if (const std::size_t mark = text.find("://"); mark != std::string_view::npos) {
        scheme = LowerCase(text.substr(0, mark));
        if (!IsSchemeText(scheme)) return unusable(UnusableProxyReason::Unreadable, {});
        text.remove_prefix(mark + 3);
    }
    const std::size_t authorityEnd = text.find_first_of("/?#");
    std::string_view authority = text.substr(0, authorityEnd);
    const std::string_view rest =
        authorityEnd == std::string_view::npos ? std::string_view() : text.substr(authorityEnd);
    const std::size_t at = authority.rfind('@');
    // Cutting at the last "@" keeps a password that itself holds "@" wholly on the dropped side.
    // "user:pw@proxy:3128" leaves "proxy:3128" to read and show.
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    const std::optional<ProxyAddress> address = HostAndPort(authority);
    // Only what was checked is shown: the credentials never are.
    const std::string shown = address ? address->Text() : std::string();

    if (!scheme.empty() && scheme != "http")
        return unusable(UnusableProxyReason::Scheme, scheme + "://" + shown);
    if (at != std::string_view::npos) return unusable(UnusableProxyReason::Credentials, shown);
    if (!address) return unusable(UnusableProxyReason::Unreadable, {});
    // A lone "/" after the address is accepted, but "/proxy.pac" or "?x" is not.
    if (!rest.empty() && rest != "/") return unusable(UnusableProxyReason::Path, shown);
    return {address, std::nullopt};
}

ProxyBypass ParseNoProxy(std::string_view list) {
    ProxyBypass bypass;
    for (std::string_view entry : Pieces(list, ",")) AddBypassEntry(bypass, entry);
    return bypass;
}

// An "https=" entry wins wherever it stands: "http=a:80;https=b:443" gives b:443. Otherwise the
// first set entry without "=" applies. A socks entry counts only when neither is there, and is
// then reported as unusable. Entries for other schemes are passed over.
ProxySetting ParseWindowsProxyList(std::string_view list) {
    ProxySetting forAll;
    std::optional<ProxySetting> socks;
    for (std::string_view entry : Pieces(list, "; \t\r\n")) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos) {
            if (!forAll.IsSet()) forAll = ReadProxySetting(entry);
            continue;
        }
        const std::string scheme = LowerCase(Trimmed(entry.substr(0, equals)));
        if (scheme == "https") return ReadProxySetting(entry.substr(equals + 1));
        if (scheme == "socks" && !socks) socks = ReadProxySetting(entry.substr(equals + 1));
    }
    if (forAll.IsSet() || !socks || !socks->IsSet()) return forAll;
    const std::string shown = socks->address ? "socks=" + socks->address->Text() : "socks=";
    return {std::nullopt, UnusableProxy{UnusableProxyReason::Scheme, shown}};
}

ProxyBypass ParseWindowsBypassList(std::string_view list) {
    ProxyBypass bypass;
    for (std::string_view entry : Pieces(list, "; \t\r\n")) {
        // "<local>" stands for names without a dot, which Covers tests through plainNames instead
        // of the list of names.
        if (LowerCase(entry) == "<local>")
            bypass.plainNames = true;
        else
            AddBypassEntry(bypass, entry);
    }
    return bypass;
}

// No value means the environment sets no proxy, so a caller can tell that from an empty choice,
// which means this host goes round the proxy.
std::optional<ProxyChoice> EnvironmentProxyChoice(std::string_view host) {
    // The lower-case names first, as most programs that read them do.
    const auto read = [](const char* lower, const char* upper) -> std::string_view {
        const char* value = std::getenv(lower);
        // An empty lower-case variable counts as unset, so the upper-case one is still asked.
        if (value == nullptr || *value == '\0') value = std::getenv(upper);
        return value != nullptr ? value : "";
    };
    const ProxySetting setting = ReadProxySetting(read("https_proxy", "HTTPS_PROXY"));
    if (!setting.IsSet()) return std::nullopt;
    // The bypass is asked before an unusable setting is passed on, so a covered host is not
    // troubled by it.
    if (ParseNoProxy(read("no_proxy", "NO_PROXY")).Covers(host)) return ProxyChoice{};
    return ProxyChoice{setting.address, setting.unusable};
}
