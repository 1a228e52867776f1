#pragma once
// The bodies of the database-location commands.
#include "app/location_args.hpp"
#include "base/result.hpp"
#include "db/db_state.hpp"

namespace hourloom::app {

class ShellHandle;

// True unless settings.json is readable JSON holding an object with a "db_path" member.
bool is_first_start(const ShellHandle& shell);

// Records the default database path in settings.json and creates its folder.
Status confirm_default_db_path(const ShellHandle& shell);

// Opens and migrates the new file, switches the state to it, then records it in settings.json.
Status set_db_path(const ShellHandle& shell, db::DbState& state, const SetDbPathArgs& args);

// Opens db_path again; true when the file database is now in use.
Result<bool> retry_db_connect(db::DbState& state);

}  // namespace hourloom::app
