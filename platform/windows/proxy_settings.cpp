#include "platform/proxy_settings.h"

#include <windows.h>
#include <winhttp.h>

#include "wide_text.h"

namespace {

// The strings WinHTTP hands over belong to the caller.
class GlobalText {
public:
    explicit GlobalText(LPWSTR text) : text_(text) {}
    ~GlobalText() {
        if (text_ != nullptr) GlobalFree(text_);
    }
    GlobalText(const GlobalText&) = delete;
    GlobalText& operator=(const GlobalText&) = delete;
    std::string Utf8() const { return text_ != nullptr ? Utf8FromWide(text_) : std::string(); }

private:
    LPWSTR text_;
};

// The user's setting from Internet Options. Only a fixed proxy is used: with an automatic
// configuration script or detection alone the connection goes straight to host.
ProxyChoice UserSettingChoice(std::string_view host) {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return {};
    const GlobalText script(config.lpszAutoConfigUrl);
    const GlobalText list(config.lpszProxy);
    const GlobalText bypass(config.lpszProxyBypass);
    const ProxySetting setting = ParseWindowsProxyList(list.Utf8());
    if (!setting.IsSet() || ParseWindowsBypassList(bypass.Utf8()).Covers(host)) return {};
    return ProxyChoice{setting.address, setting.unusable};
}

}  // namespace

ProxyChoice ProxyFor(std::string_view host) {
    if (std::optional<ProxyChoice> fromEnvironment = EnvironmentProxyChoice(host))
        return *fromEnvironment;
    return UserSettingChoice(host);
}
