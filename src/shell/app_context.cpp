/*
 * Assembles the start-up context from the shell configuration, the embedded assets and the default
 * icon. It then refuses the context when no index page is embedded or when the icon is not a 32 x
 * 32 RGBA image.
 */
#include "shell/app_context.hpp"

#include "assets/asset_lookup.hpp"

namespace hourloom::shell {

Result<AppContext> build_app_context() {
    auto config = bridge::load_shell_config();
    if (!config) return std::move(config).take_error();

    AppContext context{std::move(config).value(), assets::embedded_assets(), default_window_icon(), {}};
    context.package = {context.config.identity.product_name, context.config.identity.version};

    if (assets::find_asset(context.assets, assets::index_path) == nullptr) {
        return make_error("the embedded assets hold no index page");
    }
    const WindowIcon& icon = context.window_icon;
    // Four bytes a pixel: 32 * 32 * 4 = 4096 bytes.
    if (icon.width != 32 || icon.height != 32 || icon.rgba.size() != std::size_t{32} * 32 * 4) {
        return make_error("the window icon is not a 32 x 32 RGBA image");
    }
    return context;
}

}  // namespace hourloom::shell
