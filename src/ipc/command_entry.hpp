#pragma once
// One named command and its handler: the shape every command table is made of.
#include <string_view>

#include "ipc/request.hpp"

namespace hourloom::ipc {

using Handler = Reply (*)(CommandContext& context, const Request& request);

struct CommandEntry {
    std::string_view name;
    Handler handler;
};

}  // namespace hourloom::ipc
