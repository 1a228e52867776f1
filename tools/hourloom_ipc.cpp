// The command host: the program's set-up and dispatcher on standard input and output, one JSON
// request a line in, one JSON reply a line out. Tests and benchmarks drive the native side with it.
// A line {"asset": "/path"} asks the embedded page files instead:
//   {"ok": {"content_type": "...", "base64": "..."}}
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

#include "app/dispatcher.hpp"
#include "app/setup.hpp"
#include "app/shell_handle.hpp"
#include "assets/asset_lookup.hpp"
#include "bridge/base64.hpp"
#include "ipc/json_writer.hpp"

namespace {

using hourloom::ipc::Json;

std::string error_line(const std::string& text) {
    return "{\"err\":" + hourloom::ipc::json_string(text) + "}";
}

// The bytes the shell would serve for the path, with the same fallbacks.
std::string asset_line(const Json& path) {
    if (!path.is_string()) return error_line("invalid request: \"asset\" is not a path");
    auto served = hourloom::assets::serve_asset(hourloom::assets::embedded_assets(), path.get<std::string>());
    if (!served) return error_line(served.error());
    hourloom::ipc::JsonWriter out;
    out.begin_object();
    out.member("content_type", served->content_type);
    out.member("base64", hourloom::bridge::encode_base64(served->bytes));
    out.end_object();
    return "{\"ok\":" + out.take() + "}";
}

std::string handle_line(hourloom::ipc::CommandContext& context, const std::string& line) {
    Json message = Json::parse(line, nullptr, false);
    if (!message.is_object()) return error_line("invalid request: not a JSON object");
    if (auto asset = message.find("asset"); asset != message.end()) return asset_line(*asset);
    auto cmd = message.find("cmd");
    if (cmd == message.end() || !cmd->is_string()) return error_line("invalid request: no \"cmd\"");

    hourloom::ipc::Request request{cmd->get<std::string>()};
    if (auto bytes = message.find("bytes"); bytes != message.end()) {
        auto decoded = bytes->is_string() ? hourloom::bridge::decode_base64(bytes->get<std::string>())
                                          : std::nullopt;
        if (!decoded) return error_line("invalid request: \"bytes\" is not base64");
        request.body = std::move(*decoded);
    } else if (auto args = message.find("args"); args != message.end()) {
        request.body = std::move(*args);  // a copy would recurse once per nesting level
    }

    auto reply = hourloom::ipc::dispatch_command(context, request);
    if (!reply) return error_line(hourloom::ipc::command_not_found(request.command));
    if (!reply->ok) return error_line(reply->text);
    return "{\"ok\":" + reply->text + "}";
}

}  // namespace

int main() {
    hourloom::ShellHandle app;
    auto state = hourloom::setup_hook(app);
    if (!state) {
        std::cerr << state.error() << '\n';
        return 101;
    }
    hourloom::ipc::CommandContext context{state->get(), &app};

    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::cout << handle_line(context, line) << '\n' << std::flush;
    }
    return 0;
}
