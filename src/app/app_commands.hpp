#pragma once
// The application commands: version, database information, update install.
#include <span>

#include "ipc/command_entry.hpp"

namespace hourloom::app {

std::span<const ipc::CommandEntry> application_commands();

}  // namespace hourloom::app
