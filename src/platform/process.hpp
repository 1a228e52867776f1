#pragma once
// Handing a verified update package to the system installer, and ending the program.
#include <filesystem>

#include "base/result.hpp"

namespace hourloom::platform {

// Starts the installer in its install-package mode ("msiexec /i {package}") without waiting for
// it; standard handles and the working folder are inherited. The error is the file-system error
// text of the failed start.
Status start_installer(const std::filesystem::path& package);

// Ends the process at once with the status; nothing is cleaned up.
[[noreturn]] void end_process_now(int status);

}  // namespace hourloom::platform
