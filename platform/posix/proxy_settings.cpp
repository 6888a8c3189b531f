#include "platform/proxy_settings.h"

// Here the environment is the only place a user sets a proxy.
ProxyChoice ProxyFor(std::string_view host) {
    return EnvironmentProxyChoice(host).value_or(ProxyChoice{});
}
