#pragma once
// The text a command answers for a failure of the operating system.
#include <string>
#include <system_error>

namespace hourloom::platform {

// The system's message for the code, trailing white space removed, then " (os error {code})".
std::string os_error_text(const std::error_code& error);

// The same for the calling thread's last error (errno; GetLastError on Windows).
std::string last_os_error_text();
std::error_code last_os_error();

}  // namespace hourloom::platform
