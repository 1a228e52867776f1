// The command host: the program's set-up and dispatcher on standard input and output, one JSON
// request a line in, one JSON reply a line out. Tests and benchmarks drive the native side with it.
#include <cstdio>
#include <iostream>
#include <string>

#include "base64.hpp"
#include "ipc/dispatcher.hpp"
#include "ipc/json_writer.hpp"
#include "lib/setup.hpp"
#include "lib/shell_handle.hpp"

namespace {

using hourloom::ipc::Json;

std::string error_line(const std::string& text) {
    return "{\"err\":" + hourloom::ipc::json_string(text) + "}";
}

std::string handle_line(hourloom::ipc::CommandContext& context, const std::string& line) {
    Json message = Json::parse(line, nullptr, false);
    if (!message.is_object()) return error_line("invalid request: not a JSON object");
    auto cmd = message.find("cmd");
    if (cmd == message.end() || !cmd->is_string()) return error_line("invalid request: no \"cmd\"");

    hourloom::ipc::Request request{cmd->get<std::string>()};
    if (auto bytes = message.find("bytes"); bytes != message.end()) {
        auto decoded = bytes->is_string() ? hourloom::tools::decode_base64(bytes->get<std::string>())
                                          : std::nullopt;
        if (!decoded) return error_line("invalid request: \"bytes\" is not base64");
        request.body = std::move(*decoded);
    } else if (auto args = message.find("args"); args != message.end()) {
        request.body = *args;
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
