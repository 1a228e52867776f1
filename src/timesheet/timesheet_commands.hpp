#pragma once
// The timesheet and report commands.
#include <span>

#include "ipc/command_entry.hpp"

namespace hourloom::timesheet {

std::span<const ipc::CommandEntry> timesheet_commands();

}  // namespace hourloom::timesheet
