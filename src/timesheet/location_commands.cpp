/*
 * Registers no commands: the list it returns is empty.
 */
#include "timesheet/location_commands.hpp"

namespace hourloom::timesheet {

std::span<const ipc::CommandEntry> location_commands() { return {}; }

}  // namespace hourloom::timesheet
