// Stale files on Windows: the temporary folder and the application data folder are the user's
// own, so no owner is compared. A file still being written is open without delete sharing, so
// DeleteFileW fails on it and it stays.
#ifdef _WIN32
#include <windows.h>

#include "platform/stale_files.hpp"

namespace hourloom::platform {

void remove_stale_files(const std::filesystem::path& folder, const OwnFileName& form) {
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((folder / L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        // Folders and links (reparse points) are never removed.
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        if (!form.matches(found.cFileName)) continue;
        (void)::DeleteFileW((folder / found.cFileName).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

}  // namespace hourloom::platform
#endif
