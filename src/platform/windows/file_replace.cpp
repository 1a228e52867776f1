// Write-then-rename on Windows: MoveFileExW replaces the old file once the new one is on disk.
// The new file's permissions are those its folder hands down (inherited ACL entries), not a copy
// of the old file's own: in the user's application data folder that means the user's alone.
// An ACL that someone set on the old file by hand is not carried over.
#ifdef _WIN32
#include <windows.h>

#include <random>
#include <string>

#include "platform/file_replace.hpp"
#include "platform/os_error.hpp"
#include "platform/regular_file.hpp"
#include "platform/stale_files.hpp"

namespace hourloom::platform {
namespace {

std::error_code last_error() { return last_os_error(); }

constexpr wchar_t temporary_mark[] = L".tmp-";
constexpr std::size_t most_random_digits = 10;  // the decimal text of a 32-bit number

// Temporary files of writes that a kill interrupted.
void remove_leftovers(const std::filesystem::path& target) {
    const std::wstring name = target.filename().native();
    remove_stale_files(target.parent_path(), {name + temporary_mark, L"", 1, most_random_digits, false});
}

// MinGW's std::filesystem never reports a link, so the reparse point is asked for directly; the
// link's final target is replaced, the link itself stays.
std::filesystem::path write_target(const std::filesystem::path& file) {
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return file;
    HANDLE handle = ::CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return file;
    std::wstring target(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(handle, target.data(), static_cast<DWORD>(target.size()),
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length >= target.size()) {
        target.resize(length);
        length = ::GetFinalPathNameByHandleW(handle, target.data(), static_cast<DWORD>(target.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    ::CloseHandle(handle);
    if (length == 0 || length >= target.size()) return file;
    target.resize(length);
    return target;
}

}  // namespace

std::error_code replace_file_contents(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path target = write_target(file);
    // The move would put a file in the place of a device, pipe or folder.
    if (auto refused = check_regular_or_missing(target)) return refused;
    remove_leftovers(target);
    std::random_device random;
    std::filesystem::path temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = target;
        temporary += temporary_mark + std::to_wstring(random());
        handle = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (handle == INVALID_HANDLE_VALUE) return last_error();

    std::error_code error;
    while (!bytes.empty() && !error) {
        DWORD chunk = static_cast<DWORD>(bytes.size() > 1u << 30 ? 1u << 30 : bytes.size());
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) error = last_error();
        bytes.remove_prefix(written);
    }
    if (!error && !::FlushFileBuffers(handle)) error = last_error();
    ::CloseHandle(handle);
    if (!error && !::MoveFileExW(temporary.c_str(), target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = last_error();
    }
    if (error) ::DeleteFileW(temporary.c_str());
    return error;
}

}  // namespace hourloom::platform
#endif
