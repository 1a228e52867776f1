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
#include "bridge/bridge_request.hpp"
#include "ipc/json_writer.hpp"

namespace {

using hourloom::ipc::Json;
namespace bridge = hourloom::bridge;

// The bytes the shell would serve for the path, with the same fallbacks.
std::string asset_line(const Json& path) {
    if (!path.is_string()) return bridge::error_envelope("invalid request: \"asset\" is not a path");
    auto served = hourloom::assets::serve_asset(hourloom::assets::embedded_assets(), path.get<std::string>());
    if (!served) return bridge::error_envelope(served.error());
    hourloom::ipc::JsonWriter out;
    out.begin_object();
    out.member("content_type", served->content_type);
    out.member("base64", bridge::encode_base64(served->bytes));
    out.end_object();
    return bridge::ok_envelope(out.take());
}

// A command line is read and answered by the window's own parser and envelope, minus the token.
std::string handle_line(hourloom::ipc::CommandContext& context, const std::string& line) {
    auto message = bridge::parse_request_object(line);
    if (!message) return bridge::error_envelope(message.error());
    if (auto asset = message->find("asset"); asset != message->end()) return asset_line(*asset);
    auto request = bridge::read_request(std::move(message).value());
    if (!request) return bridge::error_envelope(request.error());
    return bridge::reply_envelope(bridge::run_program_command(&hourloom::app::dispatch_command, context, request->request));
}

}  // namespace

int main() {
    hourloom::app::ShellHandle shell;
    auto state = hourloom::app::setup_hook(shell);
    if (!state) {
        std::cerr << state.error() << '\n';
        return 101;
    }
    hourloom::ipc::CommandContext context{state->get(), &shell};

    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::cout << handle_line(context, line) << '\n'
                  << std::flush;
    }
    return 0;
}
