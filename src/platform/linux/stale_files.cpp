// Stale files on Linux: each candidate is opened without following a link and checked on the
// open descriptor, so what is removed is what was checked (short of a rename by its own owner).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/descriptor.hpp"
#include "platform/stale_files.hpp"

namespace hourloom::platform {

void remove_stale_files(const std::filesystem::path& folder, const OwnFileName& form) {
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) return;
    const int dir = ::dirfd(listing);
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(listing)) {
        if (!form.matches(entry->d_name)) continue;
        // A link fails to open (O_NOFOLLOW); a FIFO opens at once (O_NONBLOCK) and is passed over.
        Descriptor file(::openat(dir, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (file.fd < 0) continue;
        struct stat info {};
        if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != me) continue;
        if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) continue;  // still being written
        (void)::unlinkat(dir, entry->d_name, 0);
    }
    ::closedir(listing);
}

}  // namespace hourloom::platform
