#include "timesheet/timesheet_commands.hpp"

namespace hourloom::timesheet {

std::span<const ipc::CommandEntry> timesheet_commands() { return {}; }

}  // namespace hourloom::timesheet
