// The installer start on Windows: msiexec.exe from the system folder, "/i" and the quoted package.
#ifdef _WIN32
#include <windows.h>

#include <string>

#include "platform/os_error.hpp"
#include "platform/process.hpp"
#include "platform/windows/installer_start.hpp"

namespace hourloom::platform {
namespace windows {

std::wstring quote_argument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

// The program is given as the application name, so no search path is used. It is also quoted as
// the first word of the command line. TRUE passes the caller's inheritable handles on to the
// installer.
Status start_installer_program(const std::filesystem::path& program, const std::filesystem::path& package) {
    std::wstring command_line = quote_argument(program.native()) + L" /i " + quote_argument(package.native());

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may modify the command-line buffer, so a writable copy's data() is passed
    // rather than a constant string.
    if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          nullptr, &startup, &process)) {
        return make_error(last_os_error_text());
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // Both returned handles were closed above, because the installer is not waited for.
    return {};
}

}  // namespace windows

// msiexec.exe from the system folder, never one found through the search path.
Status start_installer(const std::filesystem::path& package) {
    wchar_t system_folder[MAX_PATH];
    UINT length = ::GetSystemDirectoryW(system_folder, MAX_PATH);
    // A length of MAX_PATH or more means the folder name did not fit in the buffer.
    if (length == 0 || length >= MAX_PATH) return make_error(last_os_error_text());
    return windows::start_installer_program(std::filesystem::path(std::wstring(system_folder, length)) / L"msiexec.exe",
                                            package);
}

}  // namespace hourloom::platform
#endif
