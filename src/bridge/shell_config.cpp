/*
 * Reads the shell's JSON configuration and the grant into one ShellConfig, then checks that its
 * product name, version and identifier match the identity the native build was compiled with.
 * Members go through read_member, which checks each value's JSON type before converting it.
 * Windows need positive sizes and the content security policy is optional. The grant is parsed
 * only after the shell document has passed.
 */
#include "bridge/shell_config.hpp"

#include <type_traits>

#include <nlohmann/json.hpp>

#include "base/identity.hpp"

namespace hourloom::bridge {
namespace {

using Json = nlohmann::json;

template <class T>
Status read_member(const Json& object, const char* key, T& out, bool required = true) {
    auto it = object.find(key);
    if (it == object.end()) {
        // An absent optional member leaves out as it was, so resizable, decorations and visible
        // keep whatever defaults WindowConfig gives them.
        if (!required) return {};
        return make_error(std::string("shell configuration: missing \"") + key + "\"");
    }
    bool fits = false;
    // Only string, int and bool are handled; for any other T, fits stays false and every read
    // fails with the wrong-type message.
    if constexpr (std::is_same_v<T, std::string>) fits = it->is_string();
    if constexpr (std::is_same_v<T, int>) fits = it->is_number_integer();
    if constexpr (std::is_same_v<T, bool>) fits = it->is_boolean();
    if (!fits) return make_error(std::string("shell configuration: \"") + key + "\" has the wrong type");
    out = it->get<T>();
    return {};
}

Result<WindowConfig> read_window(const Json& object) {
    if (!object.is_object()) return make_error("shell configuration: a window is not an object");
    WindowConfig window;
    // All eight reads run while the list is built, before the loop, and the loop reports only the
    // first failure in the listed order.
    for (Status status : {read_member(object, "label", window.label), read_member(object, "url", window.url),
                          read_member(object, "title", window.title), read_member(object, "width", window.width),
                          read_member(object, "height", window.height),
                          read_member(object, "resizable", window.resizable, false),
                          read_member(object, "decorations", window.decorations, false),
                          read_member(object, "visible", window.visible, false)}) {
        if (!status) return std::move(status).take_error();
    }
    // A width or height of 0 or below fails even when the JSON types were right.
    if (window.width <= 0 || window.height <= 0) return make_error("shell configuration: window size is not positive");
    return window;
}

}  // namespace

Result<ShellConfig> parse_shell_config(std::string_view shell_json, std::string_view grant_json) {
    Json document = Json::parse(shell_json, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) return make_error("shell configuration: not a JSON object");
    ShellConfig config;
    for (Status status : {read_member(document, "productName", config.identity.product_name),
                          read_member(document, "version", config.identity.version),
                          read_member(document, "identifier", config.identity.identifier)}) {
        if (!status) return std::move(status).take_error();
    }
    auto windows = document.find("windows");
    // An empty windows list is refused like a missing one.
    if (windows == document.end() || !windows->is_array() || windows->empty()) {
        return make_error("shell configuration: no window");
    }
    for (const Json& item : *windows) {
        auto window = read_window(item);
        if (!window) return std::move(window).take_error();
        config.windows.push_back(std::move(window).value());
    }
    // A missing or non-object security member, or a csp that is not text, is skipped without error
    // and leaves the policy as it was.
    if (auto security = document.find("security"); security != document.end() && security->is_object()) {
        if (auto csp = security->find("csp"); csp != security->end() && csp->is_string()) {
            config.content_security_policy = csp->get<std::string>();
        }
    }
    // The grant is parsed last, so a shell-document error is reported before any grant error.
    auto grant = parse_grant(grant_json);
    if (!grant) return std::move(grant).take_error();
    config.grant = std::move(grant).value();
    return config;
}

Result<ShellConfig> load_shell_config() {
    auto config = parse_shell_config(embedded_shell_json(), embedded_grant_json());
    // A parse failure is returned as it stands, before the identity check.
    if (!config) return config;
    const Identity& id = config->identity;
    // The folders and the version the commands report come from the native build's identity.
    if (id.product_name != identity::product_name || id.version != identity::version ||
        id.identifier != identity::bundle_identifier) {
        return make_error("shell configuration: identity " + id.product_name + " " + id.version + " (" +
                          id.identifier + ") differs from the program's " + std::string(identity::product_name) +
                          " " + std::string(identity::version) + " (" + std::string(identity::bundle_identifier) +
                          ")");
    }
    return config;
}

}  // namespace hourloom::bridge
