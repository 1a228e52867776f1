/*
 * Supplies an empty application command table: no commands registered here.
 */
#include "api/app_commands.hpp"

namespace hourloom::api {

// Returns an empty span, so callers iterating the table see no entries.
std::span<const ipc::CommandEntry> application_commands() { return {}; }

}  // namespace hourloom::api
