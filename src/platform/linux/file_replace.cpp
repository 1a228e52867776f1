// Write-then-rename on POSIX: the new file is flushed to disk before it takes the old one's name,
// with the old one's permissions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "platform/file_replace.hpp"
#include "platform/linux/descriptor.hpp"
#include "platform/linux/write_lock.hpp"
#include "platform/regular_file.hpp"
#include "platform/stale_files.hpp"

namespace hourloom::platform {
namespace {

std::filesystem::path write_target(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) return file;
    auto target = std::filesystem::weakly_canonical(file, ec);
    return ec ? file : target;
}

constexpr char temporary_mark[] = ".tmp-";
constexpr std::size_t most_random_digits = 10;  // the decimal text of a 32-bit number

// Opens a new file "{target}.tmp-{random}" beside `target` with the mode given, which the umask
// narrows like that of any new file.
int open_sibling(const std::filesystem::path& target, mode_t mode, std::filesystem::path& created) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = target;
        created += temporary_mark + std::to_string(random());
        int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The new file takes the permission bits of the file it replaces, and its owner where the
// process may give a file away, so that a private file stays private.
std::error_code take_over_access(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) return errno_code();
    if (::fchmod(fd, old.st_mode & 0777) != 0) return errno_code();
    return {};
}

// Temporary files of writes that a kill interrupted.
void remove_leftovers(const std::filesystem::path& target) {
    const auto name = target.filename().native();
    remove_stale_files(target.parent_path(), {name + temporary_mark, "", 1, most_random_digits, false});
}

}  // namespace

std::error_code replace_file_contents(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path target = write_target(file);
    // The rename would put a file in the place of a device, FIFO or folder.
    if (auto refused = check_regular_or_missing(target)) return refused;
    remove_leftovers(target);
    struct stat old {};
    const bool replaces = ::stat(target.c_str(), &old) == 0;
    if (!replaces && errno != ENOENT) return errno_code();
    // Created no wider than the old file, so its content is never readable by more users.
    std::filesystem::path temporary;
    int fd = open_sibling(target, replaces ? old.st_mode & 0777 : 0666, temporary);
    if (fd < 0) return errno_code();
    lock_while_writing(fd);

    std::error_code error = replaces ? take_over_access(fd, old) : std::error_code();
    if (!error) error = write_all(fd, bytes);
    if (!error && ::fsync(fd) != 0) error = errno_code();
    if (::close(fd) != 0 && !error) error = errno_code();
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno_code();
    if (error) {
        ::unlink(temporary.c_str());
        return error;
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    int folder = ::open(target.has_parent_path() ? target.parent_path().c_str() : ".",
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

}  // namespace hourloom::platform
