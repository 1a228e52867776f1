// Regular files only: a handle that is a disk file (not a console, printer port or pipe) and no
// folder, checked on the open handle before anything is read.
#ifdef _WIN32
#include <windows.h>

#include "platform/os_error.hpp"
#include "platform/regular_file.hpp"

namespace hourloom::platform {
namespace {

struct Handle {
    HANDLE handle;
    ~Handle() {
        if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    }
};

std::error_code windows_error(DWORD code) { return std::error_code(static_cast<int>(code), std::system_category()); }

// Nothing for a disk file; a folder is refused as the system refuses writing one, anything else
// (a device, console or pipe) as not supported.
std::error_code refusal_for(HANDLE handle) {
    if (::GetFileType(handle) != FILE_TYPE_DISK) return windows_error(ERROR_NOT_SUPPORTED);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) return last_os_error();
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return windows_error(ERROR_ACCESS_DENIED);
    return {};
}

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

std::optional<std::string> read_regular_file(const std::filesystem::path& file) {
    Handle in{::CreateFileW(file.c_str(), GENERIC_READ, share_all, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr)};
    if (in.handle == INVALID_HANDLE_VALUE || refusal_for(in.handle)) return std::nullopt;

    std::string bytes;
    char buffer[16384];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(in.handle, buffer, sizeof(buffer), &got, nullptr)) return std::nullopt;
        if (got == 0) return bytes;
        bytes.append(buffer, got);
    }
}

std::error_code check_regular_or_missing(const std::filesystem::path& file) {
    // No access asked for: a device or pipe is looked at, not opened for its content.
    Handle entry{::CreateFileW(file.c_str(), 0, share_all, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                               nullptr)};
    if (entry.handle == INVALID_HANDLE_VALUE) return {};  // missing, or the write will say why not
    return refusal_for(entry.handle);
}

}  // namespace hourloom::platform
#endif
