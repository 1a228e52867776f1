#pragma once
// The set-up hook: finds and opens the database (or the in-memory fallback) and builds DbState.
#include <memory>

#include "base/result.hpp"
#include "db/db_state.hpp"

namespace hourloom::app {

class ShellHandle;

// The state to register with the shell. An error is fatal: the program ends with its text.
Result<std::unique_ptr<db::DbState>> setup_hook(const ShellHandle& shell);

}  // namespace hourloom::app
