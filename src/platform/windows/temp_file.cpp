// Temporary files in the folder GetTempPathW names, created with CREATE_NEW so none is reused.
#ifdef _WIN32
// windows.h first: the other Windows headers build on its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>

#include "platform/os_error.hpp"
#include "platform/stale_files.hpp"
#include "platform/temp_file.hpp"

namespace hourloom::platform {
namespace {

// The random part is the decimal text of a 32-bit number.
constexpr std::size_t most_random_digits = 10;

// One random_device serves the whole process, and each call draws a 32-bit value. For example,
// prefix "upd-", suffix ".msi" and a draw of 4017 give upd-4017.msi in the folder.
std::filesystem::path random_name(const std::filesystem::path& folder, std::string_view prefix,
                                  std::string_view suffix) {
    static std::random_device random;
    std::string name = std::string(prefix) + std::to_string(random()) + std::string(suffix);
    return folder / name;
}

}  // namespace

// CREATE_NEW fails when the name exists, and the loop then draws another name; any other error
// ends the attempt. Share mode 0 keeps other processes out while the file is written, which is
// what makes remove_stale_files leave it alone.
Result<TempFile> create_temp_file(std::string_view prefix, std::string_view suffix) {
    auto folder = temp_folder();
    if (!folder) return std::move(folder).take_error();
    for (;;) {
        auto path = random_name(*folder, prefix, suffix);
        HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (::GetLastError() == ERROR_FILE_EXISTS) continue;
            return make_error(last_os_error_text());
        }
        // The handle becomes a C runtime descriptor and then a stream. Once _open_osfhandle
        // succeeds, closing the descriptor closes the handle, so only one of the two is closed on
        // failure.
        int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_WRONLY);
        std::FILE* stream = fd < 0 ? nullptr : ::_fdopen(fd, "wb");
        if (stream == nullptr) {
            // errno is read before the close and delete calls, which may change it.
            std::string error = os_error_text(std::error_code(errno, std::generic_category()));
            if (fd < 0) {
                ::CloseHandle(handle);
            } else {
                ::_close(fd);
            }
            ::DeleteFileW(path.c_str());
            return make_error(error);
        }
        return TempFile{path, stream};
    }
}

// With no security attributes, the folder takes the permissions inherited from the temporary
// folder. A name already taken draws another.
Result<std::filesystem::path> create_temp_folder(std::string_view prefix) {
    auto folder = temp_folder();
    if (!folder) return std::move(folder).take_error();
    for (;;) {
        auto path = random_name(*folder, prefix, "");
        if (::CreateDirectoryW(path.c_str(), nullptr)) return path;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return make_error(last_os_error_text());
    }
}

// When the temporary folder cannot be found, nothing is removed. The form allows 1 to 10 digits
// between prefix and suffix, which covers every name random_name makes.
void remove_stale_temp_files(std::string_view prefix, std::string_view suffix) {
    auto folder = temp_folder();
    if (!folder) return;
    remove_stale_files(*folder, {std::filesystem::path(std::string(prefix)).native(),
                                 std::filesystem::path(std::string(suffix)).native(), 1, most_random_digits, false});
}

}  // namespace hourloom::platform
#endif
