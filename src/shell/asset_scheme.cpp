// The embedded files at the page's own origin: hourloom://localhost/<path>.
#include "assets/asset_lookup.hpp"
#include "bridge/extension_args.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/parts.hpp"

namespace hourloom::shell {
namespace {

// WebKit calls this once for each request on the scheme. Its data is the AppContext given at
// registration, so that context must outlive the web context.
void serve(WebKitURISchemeRequest* request, gpointer data) {
    const auto* app_context = static_cast<const AppContext*>(data);
    const std::string raw_path = webkit_uri_scheme_request_get_path(request);
    // A path that fails to decode is looked up as it was received rather than being rejected.
    const std::string path = bridge::percent_decode(raw_path).value_or(raw_path);

    auto served = assets::serve_asset(app_context->assets, path);
    // Every lookup failure reaches WebKit as a not-found error carrying the lookup's own text.
    if (!served) {
        GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, served.error().c_str()));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }
    // The stream owns the decompressed bytes until WebKit has read them.
    auto* bytes = new std::vector<std::uint8_t>(std::move(served->bytes));
    // The free function deletes the vector when the last reference to the GBytes goes. The buffer
    // therefore lives as long as the stream that reads it.
    GBytes* body = g_bytes_new_with_free_func(
        bytes->data(), bytes->size(),
        [](gpointer owner) { delete static_cast<std::vector<std::uint8_t>*>(owner); },
        bytes);
    GObjectPtr<GInputStream> stream = adopt(g_memory_input_stream_new_from_bytes(body));
    // The size is read before the local reference is dropped, while the stream still holds its own
    // reference.
    const auto size = static_cast<gint64>(g_bytes_get_size(body));
    g_bytes_unref(body);

    GObjectPtr<WebKitURISchemeResponse> response = adopt(webkit_uri_scheme_response_new(stream.get(), size));
    webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
    // Copied into a std::string so that the C call gets a null-terminated string.
    const std::string content_type(served->content_type);
    webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

// No destroy notify is given, so the caller keeps ownership of the AppContext. The const is cast
// away only because the callback's data slot is a gpointer.
void register_asset_scheme(WebKitWebContext* context, const AppContext& app_context) {
    webkit_web_context_register_uri_scheme(context, asset_scheme, serve, const_cast<AppContext*>(&app_context),
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // A secure context like https, and one whose module scripts (loaded in CORS mode) may load.
    webkit_security_manager_register_uri_scheme_as_secure(security, asset_scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, asset_scheme);
}

}  // namespace hourloom::shell
