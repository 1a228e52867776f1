/*
 * Ends the process at once with std::_Exit, skipping destructors and atexit handlers.
 */
#include "platform/process.hpp"

#include <cstdlib>

namespace hourloom::platform {

void end_process_now(int status) { std::_Exit(status); }

}  // namespace hourloom::platform
