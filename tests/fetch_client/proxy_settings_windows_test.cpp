// The user's proxy setting as Internet Options writes it, read back through WinHTTP.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fetch/https_client.h"
#include "platform/proxy_settings.h"
#include "tests/support/local_proxy.h"
#include "tests/support/local_store.h"
#include "tests/support/scoped_environment.h"

namespace {

constexpr const wchar_t* kConnections =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
constexpr const wchar_t* kSettingsValue = L"DefaultConnectionSettings";

// The binary value the Internet Options dialog keeps: a header (version 0x46, a change
// counter, flags), then the proxy list, the bypass list and the script address, each with
// its length before it.
std::vector<BYTE> ConnectionSettings(const std::string& proxy, const std::string& bypass) {
    std::vector<BYTE> bytes;
    const auto add32 = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
    };
    const auto addText = [&](const std::string& text) {
        add32(static_cast<std::uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    };
    add32(0x46);
    add32(1);
    add32(0x1 | 0x2);  // direct, and through the fixed proxy
    addText(proxy);
    addText(bypass);
    addText("");
    bytes.resize(bytes.size() + 32, 0);
    return bytes;
}

// Writes the user's setting for the test's length, then puts back what was there.
class UserProxySetting {
public:
    UserProxySetting(const std::string& proxy, const std::string& bypass) {
        RegCreateKeyExW(HKEY_CURRENT_USER, kConnections, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                        nullptr, &key_, nullptr);
        DWORD size = 0;
        if (RegQueryValueExW(key_, kSettingsValue, nullptr, nullptr, nullptr, &size) ==
            ERROR_SUCCESS) {
            saved_.emplace(size);
            RegQueryValueExW(key_, kSettingsValue, nullptr, nullptr, saved_->data(), &size);
        }
        Write(ConnectionSettings(proxy, bypass));
    }
    ~UserProxySetting() {
        if (saved_)
            Write(*saved_);
        else
            RegDeleteValueW(key_, kSettingsValue);
        RegCloseKey(key_);
    }
    UserProxySetting(const UserProxySetting&) = delete;
    UserProxySetting& operator=(const UserProxySetting&) = delete;

private:
    void Write(const std::vector<BYTE>& bytes) {
        RegSetValueExW(key_, kSettingsValue, 0, REG_BINARY, bytes.data(),
                       static_cast<DWORD>(bytes.size()));
    }
    HKEY key_ = nullptr;
    std::optional<std::vector<BYTE>> saved_;
};

class WindowsProxySettingTest : public ::testing::Test {
protected:
    ScopedEnvironment proxyVariable_{"https_proxy", std::nullopt};
    ScopedEnvironment noProxy_{"no_proxy", std::nullopt};
};

TEST_F(WindowsProxySettingTest, UserSettingIsReadWithItsExceptions) {
    UserProxySetting setting("https=127.0.0.1:3128;http=127.0.0.1:8080", "*.example.com;<local>");
    EXPECT_EQ(ProxyFor("www.amazon.co.jp").proxy, (ProxyAddress{"127.0.0.1", 3128}));
    EXPECT_EQ(ProxyFor("images.example.com").proxy, std::nullopt);
    EXPECT_EQ(ProxyFor("intranet").proxy, std::nullopt);
}

// A setting the program cannot use is no leave to go straight to the store.
TEST_F(WindowsProxySettingTest, UnusableUserSettingIsAChoiceOfItsOwn) {
    UserProxySetting setting("https=user:pw@127.0.0.1:3128", "*.example.com");
    EXPECT_EQ(ProxyFor("www.amazon.co.jp"),
              (ProxyChoice{std::nullopt,
                           UnusableProxy{UnusableProxyReason::Credentials, "127.0.0.1:3128"}}));
    EXPECT_EQ(ProxyFor("images.example.com"), ProxyChoice{});
}

TEST_F(WindowsProxySettingTest, EnvironmentComesFirst) {
    UserProxySetting setting("127.0.0.1:3128", "");
    ScopedEnvironment route("https_proxy", "127.0.0.1:8888");
    EXPECT_EQ(ProxyFor("www.amazon.co.jp").proxy, (ProxyAddress{"127.0.0.1", 8888}));
}

TEST_F(WindowsProxySettingTest, PageIsFetchedThroughTheUserSetting) {
    LocalStore store;
    LocalProxy proxy;
    store.ServeBody("/dp/B000000001", "<html>page</html>");
    SetTrustedCertificateFile(store.CaFile());
    UserProxySetting setting("127.0.0.1:" + std::to_string(proxy.Port()), "");

    const unsigned size = HttpsGet(store.Host(), u"https://" + store.Host() + u"/dp/B000000001");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ResponseBuffer), size),
              "<html>page</html>");
    EXPECT_EQ(proxy.Requests().size(), 1u);
    SetTrustedCertificateFile("");
}

}  // namespace
