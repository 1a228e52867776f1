#pragma once
// The one handler for the program's commands: matches the name byte for byte against the fixed
// table, takes the arguments, runs the body and gives its reply. The table is assembled here, above
// the folders whose commands it lists.
#include <optional>
#include <span>

#include "ipc/command_entry.hpp"

namespace hourloom::app {

// The reply for a command in the table, or nothing when the name is not in it.
std::optional<ipc::Reply> dispatch_command(ipc::CommandContext& context, const ipc::Request& request);

// Every command the program answers, in table order.
std::span<const ipc::CommandEntry> command_table();

}  // namespace hourloom::app
