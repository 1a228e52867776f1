#pragma once
// One named command and its handler: the shape every command table is made of.
#include <string>
#include <string_view>

#include "ipc/request.hpp"

namespace hourloom::ipc {

using Handler = Reply (*)(CommandContext& context, const Request& request);

struct CommandEntry {
    std::string_view name;
    Handler handler;
};

// "Command {command} not found": the answer to a name that is in no table.
std::string command_not_found(std::string_view command);

}  // namespace hourloom::ipc
