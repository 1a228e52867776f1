#pragma once
// The shell configuration compiled into the program (config/shell.json and config/grant.json):
// the product's identity, its one window and the grant.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "bridge/grant.hpp"

namespace hourloom::bridge {

struct Identity {
    std::string product_name;
    std::string version;
    std::string identifier;
};

struct WindowConfig {
    std::string label;
    std::string url;  // the page, relative to the embedded assets
    std::string title;
    int width = 0;  // inner size in logical pixels
    int height = 0;
    bool resizable = true;
    bool decorations = true;
    bool visible = true;
};

struct ShellConfig {
    Identity identity;
    std::vector<WindowConfig> windows;
    std::optional<std::string> content_security_policy;  // none configured
    Grant grant;
};

// The JSON texts as compiled in.
std::string_view embedded_shell_json();
std::string_view embedded_grant_json();

Result<ShellConfig> parse_shell_config(std::string_view shell_json, std::string_view grant_json);

// The compiled-in configuration, checked against the identity the native side is built with.
Result<ShellConfig> load_shell_config();

}  // namespace hourloom::bridge
