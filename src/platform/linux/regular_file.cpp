// Regular files only: opened without blocking (a FIFO opens at once that way) and checked on the
// open descriptor, so nothing can be swapped in between the check and the read or write.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/descriptor.hpp"
#include "platform/regular_file.hpp"

namespace hourloom::platform {
namespace {

std::error_code refusal_for(mode_t mode) {
    if (S_ISREG(mode)) return {};
    return std::make_error_code(S_ISDIR(mode) ? std::errc::is_a_directory : std::errc::no_such_device_or_address);
}

// `file` opened with the flags when it is a regular file, else the refusal or the open's error.
std::error_code open_regular(const std::filesystem::path& file, int flags, Descriptor& out) {
    out.fd = ::open(file.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (out.fd < 0) return errno_code();
    struct stat info {};
    if (::fstat(out.fd, &info) != 0) return errno_code();
    return refusal_for(info.st_mode);
}

}  // namespace

std::optional<std::string> read_regular_file(const std::filesystem::path& file) {
    Descriptor in{-1};
    if (open_regular(file, O_RDONLY, in)) return std::nullopt;

    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer, sizeof(buffer));
        if (got == 0) return bytes;
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

std::error_code check_regular_or_missing(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};  // missing: a new file is made there
    return refusal_for(info.st_mode);
}

std::error_code write_regular_file(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    // Asked first so that a FIFO is refused alike whether or not someone reads it, and a device is
    // not even opened; the check on the open descriptor then covers a swap in between.
    if (auto refused = check_regular_or_missing(file)) return refused;
    Descriptor out{-1};
    if (auto error = open_regular(file, O_WRONLY | O_CREAT, out)) return error;
    // Truncated only now that it is known to be a regular file.
    if (::ftruncate(out.fd, 0) != 0) return errno_code();
    if (auto error = write_all(out.fd, {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) return error;
    const int fd = out.fd;
    out.fd = -1;
    // The close reports what the disk could not take.
    if (::close(fd) != 0) return errno_code();
    return {};
}

}  // namespace hourloom::platform
