#pragma once
// The application commands: version, database information, update install.
#include <span>

#include "ipc/dispatcher.hpp"

namespace hourloom::api {

std::span<const ipc::CommandEntry> application_commands();

}  // namespace hourloom::api
