// The installer start on Windows: msiexec.exe from the system folder, "/i" and the quoted package.
#ifdef _WIN32
#include <windows.h>

#include <string>

#include "platform/os_error.hpp"
#include "platform/process.hpp"

namespace hourloom::platform {
namespace {

// One argument as the C runtime and msiexec split command lines: quoted, inner quotes escaped,
// backslashes doubled where they precede a quote.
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

}  // namespace

Status start_installer(const std::filesystem::path& package) {
    wchar_t system_folder[MAX_PATH];
    UINT length = ::GetSystemDirectoryW(system_folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return make_error(last_os_error_text());
    std::wstring program = std::wstring(system_folder, length) + L"\\msiexec.exe";
    std::wstring command_line = quote_argument(program) + L" /i " + quote_argument(package.native());

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          nullptr, &startup, &process)) {
        return make_error(last_os_error_text());
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return {};
}

}  // namespace hourloom::platform
#endif
