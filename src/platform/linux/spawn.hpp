#pragma once
// Starting programs on Linux with posix_spawn.
#include <string>
#include <vector>

#include "base/result.hpp"

namespace hourloom::platform::linux_spawn {

// Runs the program (an absolute path) with the arguments, standard input and output on
// /dev/null, and waits for it. The exit status (-1 when it was killed by a signal), or the
// file-system error text when it could not be started.
Result<int> run_quietly(const std::string& program, const std::vector<std::string>& arguments);

// As run_quietly, but standard output and error go to the file `log` (created or truncated).
Result<int> run_logged(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& log);

// Starts the program, found on PATH, with the arguments and everything inherited; not waited for.
Status start_detached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace hourloom::platform::linux_spawn
