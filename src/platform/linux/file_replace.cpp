// Write-then-rename on POSIX: the new file is flushed to disk before it takes the old one's name.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "platform/file_replace.hpp"
#include "platform/linux/descriptor.hpp"
#include "platform/regular_file.hpp"

namespace hourloom::platform {
namespace {

std::filesystem::path write_target(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) return file;
    auto target = std::filesystem::weakly_canonical(file, ec);
    return ec ? file : target;
}

// Opens a new file beside `target`; the mode 0666 is narrowed by the umask like any new file.
int open_sibling(const std::filesystem::path& target, std::filesystem::path& created) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = target;
        created += ".tmp-" + std::to_string(random());
        int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::error_code replace_file_contents(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path target = write_target(file);
    // The rename would put a file in the place of a device, FIFO or folder.
    if (auto refused = check_regular_or_missing(target)) return refused;
    std::filesystem::path temporary;
    int fd = open_sibling(target, temporary);
    if (fd < 0) return errno_code();

    std::error_code error = write_all(fd, bytes);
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
