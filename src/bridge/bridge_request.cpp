/*
 * Turns one bridge JSON text into a command request with optional headers and wraps command
 * replies in the ok or err envelope. It also decides whether a command name goes straight to the
 * program or through the extension grant. parse_bridge_request checks the token and then hands the
 * object to read_request, the step the command host also calls directly.
 */
#include "bridge/bridge_request.hpp"

#include "bridge/base64.hpp"
#include "ipc/command_entry.hpp"
#include "ipc/json_writer.hpp"

namespace hourloom::bridge {
namespace {

Error invalid(std::string_view detail) { return make_error("invalid bridge request: " + std::string(detail)); }

}  // namespace

Result<ipc::Json> parse_request_object(std::string_view text) {
    // With exceptions off, malformed text parses to a discarded value, which is not an object and
    // so gets this same refusal.
    ipc::Json message = ipc::Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!message.is_object()) return invalid("not a JSON object");
    return message;
}

Result<BridgeRequest> parse_bridge_request(std::string_view text, std::string_view token) {
    auto message = parse_request_object(text);
    if (!message) return std::move(message).take_error();
    auto sent_token = message->find("token");
    // A missing token, a non-text token and a different token all give the same error.
    if (sent_token == message->end() || !sent_token->is_string() ||
        sent_token->get_ref<const std::string&>() != token) {
        return make_error("the request did not come from the program's page");
    }
    return read_request(std::move(message).value());
}

Result<BridgeRequest> read_request(ipc::Json message) {
    auto cmd = message.find("cmd");
    if (cmd == message.end() || !cmd->is_string()) return invalid("no command name");

    BridgeRequest out{ipc::Request{cmd->get<std::string>()}, {}};
    auto bytes = message.find("bytes");
    auto args = message.find("args");
    if (bytes != message.end()) {
        if (args != message.end()) return invalid("both arguments and a byte body");
        // A non-text byte body is refused the same way as undecodable base64, and a request with
        // neither args nor bytes keeps its default body.
        auto decoded = bytes->is_string() ? decode_base64(bytes->get_ref<const std::string&>()) : std::nullopt;
        if (!decoded) return invalid("the byte body is not base64");
        out.request.body = std::move(*decoded);
    } else if (args != message.end()) {
        out.request.body = std::move(*args);  // a copy would recurse once per nesting level
    }
    // A header whose value is not text refuses the whole request rather than being skipped.
    if (auto headers = message.find("headers"); headers != message.end()) {
        if (!headers->is_object()) return invalid("the headers are not an object");
        for (const auto& [name, value] : headers->items()) {
            if (!value.is_string()) return invalid("the header " + name + " is not a text");
            out.headers.emplace(name, value.get<std::string>());
        }
    }
    return out;
}

std::string ok_envelope(std::string reply_json) {
    constexpr std::string_view head = "{\"ok\":";
    // Reserving the final size first lets the insert and the closing brace share one allocation,
    // so "[1]" becomes {"ok":[1]}.
    reply_json.reserve(head.size() + reply_json.size() + 1);
    reply_json.insert(0, head);
    reply_json.push_back('}');
    return reply_json;
}

std::string error_envelope(std::string_view error_text) {
    return "{\"err\":" + ipc::json_string(std::string(error_text)) + "}";
}

std::string reply_envelope(ipc::Reply reply) {
    return reply.ok ? ok_envelope(std::move(reply.text)) : error_envelope(reply.text);
}

bool is_extension_operation(std::string_view command) { return command.find('|') != std::string_view::npos; }

Result<Route> route_request(const Grant& grant, const Caller& caller, std::string_view command) {
    // A name without '|' is a program command and skips the grant check entirely.
    if (!is_extension_operation(command)) return Route::program_command;
    if (auto status = check_operation(grant, caller, command); !status) return std::move(status).take_error();
    return Route::extension_operation;
}

ipc::Reply run_program_command(CommandHandler handler, ipc::CommandContext& context, const ipc::Request& request) {
    std::optional<ipc::Reply> reply = handler(context, request);
    // The handler answers nothing for a name it does not know, and that becomes a failure reply
    // rather than an empty one.
    if (!reply) return ipc::Reply::failure(ipc::command_not_found(request.command));
    return std::move(*reply);
}

}  // namespace hourloom::bridge
