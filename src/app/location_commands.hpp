#pragma once
// The database-location commands: first start, default path, switching and reconnecting.
#include <span>

#include "ipc/command_entry.hpp"

namespace hourloom::app {

std::span<const ipc::CommandEntry> location_commands();

}  // namespace hourloom::app
