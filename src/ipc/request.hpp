#pragma once
// One command request as the shell hands it over, and its reply.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "ipc/record_reader.hpp"

// The shell's two values, named and passed on but never used here (HOURLOOM_DECLARES_ipc in
// cmake/layers.cmake); the bodies that receive them include their folders' headers.
namespace hourloom::app {
class ShellHandle;
}  // namespace hourloom::app

namespace hourloom::db {
struct DbState;
}  // namespace hourloom::db

namespace hourloom::ipc {

using Bytes = std::vector<std::uint8_t>;

struct Request {
    std::string command;
    // The parsed JSON arguments, or a raw byte body.
    std::variant<Json, Bytes> body = Json::object();
};

// Either the JSON text of a success, or the error text of a failure.
struct Reply {
    bool ok = true;
    std::string text;

    static Reply json(std::string json_text) { return {true, std::move(json_text)}; }
    static Reply null() { return {true, "null"}; }
    static Reply failure(std::string error_text) { return {false, std::move(error_text)}; }
};

// What the shell gives a command besides its arguments.
struct CommandContext {
    db::DbState* state = nullptr;
    app::ShellHandle* shell = nullptr;
};

}  // namespace hourloom::ipc
