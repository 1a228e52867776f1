/*
 * Supplies an empty master data command table with no registered commands.
 */
#include "api/master_data_commands.hpp"

namespace hourloom::api {

// Returns an empty span, so no master data command is offered.
std::span<const ipc::CommandEntry> master_data_commands() { return {}; }

}  // namespace hourloom::api
