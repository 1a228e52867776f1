#pragma once
// The complete shell configuration compiled into the program: identity, window, grant, the page's
// files and the default window icon.
#include <span>
#include <string>

#include "assets/embedded_assets.hpp"
#include "base/result.hpp"
#include "bridge/shell_config.hpp"

namespace hourloom::shell {

// RGBA pixels, 8 bits a channel, rows top to bottom.
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::span<const unsigned char> rgba;
};

// The 32 x 32 image of icons/32x32.png, decoded at build time.
const WindowIcon& default_window_icon();

struct PackageInfo {
    std::string name;
    std::string version;
};

struct AppContext {
    bridge::ShellConfig config;
    std::span<const assets::EmbeddedAsset> assets;
    WindowIcon window_icon;
    PackageInfo package;
};

// Builds and checks the configuration; run once at start-up on a thread of its own.
Result<AppContext> build_app_context();

}  // namespace hourloom::shell
