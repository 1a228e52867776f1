/*
 * Operating-system failures become one line of text: the system's message for the code with
 * trailing white space trimmed, then the numeric code. The code comes from errno, or from
 * GetLastError on Windows.
 */
#include "platform/os_error.hpp"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

namespace hourloom::platform {

std::string os_error_text(const std::error_code& error) {
    std::string message = error.message();
    // Space, tab, newline, vertical tab, form feed and carriage return count as white space, so a
    // message ending in "\r\n" loses both characters.
    auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!message.empty() && is_space(message.back())) message.pop_back();
    return message + " (os error " + std::to_string(error.value()) + ")";
}

std::error_code last_os_error() {
#ifdef _WIN32
    return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
#else
    return std::error_code(errno, std::generic_category());
#endif
}

std::string last_os_error_text() { return os_error_text(last_os_error()); }

}  // namespace hourloom::platform
