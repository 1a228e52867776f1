// The opener extension: hands a URL within the grant's scope to the system's default handler, and
// shows a file in its folder.
#include <filesystem>
#include <memory>
#include <system_error>

#include <gio/gio.h>

#include "bridge/extension_args.hpp"
#include "bridge/url_scope.hpp"
#include "platform/os_error.hpp"
#include "platform/path_text.hpp"
#include "shell/extensions.hpp"
#include "shell/page_scripts.hpp"

namespace hourloom::shell {
namespace {

void launched(GObject*, GAsyncResult* result, gpointer data) {
    // Takes back the PendingReply that launch_default put on the heap, so it is freed when this
    // callback returns.
    std::unique_ptr<PendingReply> reply(static_cast<PendingReply*>(data));
    GError* raw_error = nullptr;
    if (g_app_info_launch_default_for_uri_finish(result, &raw_error)) return reply->resolve("null");
    GErrorPtr error(raw_error);
    reply->reject(error->message);
}

void launch_default(const std::string& uri, PendingReply reply) {
    // The reply must outlive this call, so it moves to the heap and only the launched callback
    // owns it from then on.
    g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, launched,
                                            new PendingReply(std::move(reply)));
}

void open_url(ExtensionCall call) {
    auto args = bridge::read_open_url_args(call.request.request);
    if (!args) return call.reply.reject(args.error());
    // The grant names no program to open a URL with; only the system's default handler.
    if (args->with) return call.reply.reject("Not allowed to open url " + args->url + " with " + *args->with);
    // The URL is checked against the grant's opener scope before anything is launched, and a
    // refusal carries the scope check's own error text.
    if (auto allowed = bridge::check_url_scope(call.desktop.context().config.grant.opener_url_scope, args->url);
        !allowed) {
        return call.reply.reject(allowed.error());
    }
    launch_default(args->url, std::move(call.reply));
}

// Reveal: the file manager's ShowItems over D-Bus selects the item; without a file manager that
// offers it, the folder is opened with its default handler.
struct RevealCall {
    // Answered exactly once: by items_shown, or by the launch that opens the folder instead.
    PendingReply reply;
    std::string item_uri;
    // Used only when ShowItems cannot be called or fails.
    std::string folder_uri;
};

void open_folder_instead(std::unique_ptr<RevealCall> call) {
    launch_default(call->folder_uri, std::move(call->reply));
}

void items_shown(GObject* bus, GAsyncResult* result, gpointer data) {
    std::unique_ptr<RevealCall> call(static_cast<RevealCall*>(data));
    // The error is not read: any failure of the call leads to opening the folder instead.
    GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
    if (answer == nullptr) return open_folder_instead(std::move(call));
    g_variant_unref(answer);
    call->reply.resolve("null");
}

void bus_ready(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<RevealCall> call(static_cast<RevealCall*>(data));
    // Without a session bus the folder is opened at once.
    GObjectPtr<GDBusConnection> bus = adopt(g_bus_get_finish(result, nullptr));
    if (!bus) return open_folder_instead(std::move(call));
    // The "(^ass)" format takes a NULL-terminated array of URI strings plus a start-up id, which
    // is left empty here.
    const gchar* uris[] = {call->item_uri.c_str(), nullptr};
    g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, items_shown, call.release());
}

void reveal(ExtensionCall call) {
    auto args = bridge::read_reveal_args(call.request.request);
    if (!args) return call.reply.reject(args.error());
    const std::filesystem::path path = platform::path_from_utf8(args->path);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // exists() can return false without setting ec. An error code is made in that case, so the
        // page gets a "no such file" text.
        if (!ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return call.reply.reject(platform::os_error_text(ec));
    }
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    GObjectPtr<GFile> item = adopt(g_file_new_for_path(absolute.c_str()));
    GObjectPtr<GFile> folder = adopt(g_file_new_for_path(absolute.parent_path().c_str()));
    GCharPtr item_uri(g_file_get_uri(item.get()));
    GCharPtr folder_uri(g_file_get_uri(folder.get()));
    // The URIs are copied into std::string members, because item_uri and folder_uri free their
    // text when reveal returns.
    auto* pending = new RevealCall{std::move(call.reply), item_uri.get(), folder_uri.get()};
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, bus_ready, pending);
}

}  // namespace

Extension opener_extension(OpenerOptions options) {
    Extension extension{"opener", {{"opener|open_url", open_url}, {"opener|reveal", reveal}}, {}};
    // The opener's start-up script is added only when clicked links should go to the system.
    if (options.open_links) extension.start_up_scripts.push_back(page_scripts::opener());
    return extension;
}

}  // namespace hourloom::shell
