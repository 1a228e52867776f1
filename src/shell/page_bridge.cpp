// The page bridge: the injected scripts and the one message handler that answers every call.
// Program commands go to the command handler; extension operations are checked against the grant
// and run by their extension.
#include <string>

#include "app/dispatcher.hpp"
#include "shell/desktop.hpp"
#include "shell/page_scripts.hpp"
#include "shell/parts.hpp"

namespace hourloom::shell {
namespace {

constexpr const char* handler_name = "hourloom";

void handle(Desktop& desktop, const char* text, PendingReply reply) {
    auto parsed = bridge::parse_bridge_request(text, desktop.bridge_token());
    if (!parsed) return reply.reject(parsed.error());
    bridge::BridgeRequest request = std::move(parsed).value();
    const std::string& command = request.request.command;

    // Only the configured window's page holds the bridge script (see install_page_bridge).
    const bridge::Caller caller{desktop.context().config.windows.front().label, true};
    auto route = bridge::route_request(desktop.context().config.grant, caller, command);
    if (!route) return reply.reject(route.error());

    if (*route == bridge::Route::program_command) {
        ipc::CommandContext context{desktop.state(), &desktop.handle()};
        return reply.settle(bridge::run_program_command(desktop.command_handler(), context, request.request));
    }
    const Operation* operation = desktop.find_operation(command);
    if (operation == nullptr) return reply.reject(ipc::command_not_found(command));
    operation->run(ExtensionCall{desktop, std::move(request), std::move(reply)});
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* message_reply,
                    gpointer data) {
    PendingReply reply(message_reply);
    if (!jsc_value_is_string(value)) {
        reply.reject("invalid bridge request: not a text");
        return TRUE;
    }
    GCharPtr text(jsc_value_to_string(value));
    handle(*static_cast<Desktop*>(data), text.get(), std::move(reply));
    return TRUE;
}

void add_script(WebKitUserContentManager* manager, std::string_view source) {
    // Only the top document of the page's own origin: no remote page and no in-memory document
    // (the print view) receives the bridge.
    static const std::string own_origin = std::string(page_origin) + "/*";
    static const char* const allow_list[] = {own_origin.c_str(), nullptr};
    const std::string text(source);
    WebKitUserScript* script =
        webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

std::string bridge_script(const std::string& token) {
    std::string source(page_scripts::bridge());
    const std::string placeholder = "__HOURLOOM_BRIDGE_TOKEN__";
    source.replace(source.find(placeholder), placeholder.size(), token);
    return source;
}

}  // namespace

void install_page_bridge(WebKitUserContentManager* manager, Desktop& desktop) {
    g_signal_connect(manager, "script-message-with-reply-received::hourloom", G_CALLBACK(on_message), &desktop);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler_name, nullptr);
    add_script(manager, bridge_script(desktop.bridge_token()));
    for (std::string_view script : desktop.start_up_scripts()) add_script(manager, script);
}

}  // namespace hourloom::shell
