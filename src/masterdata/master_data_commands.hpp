#pragma once
// The master-data commands: employees, projects, meal options and pay grades.
#include <span>

#include "ipc/command_entry.hpp"

namespace hourloom::masterdata {

std::span<const ipc::CommandEntry> master_data_commands();

}  // namespace hourloom::masterdata
