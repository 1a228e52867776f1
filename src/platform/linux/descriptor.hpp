#pragma once
// An open file descriptor closed with its owner, and writing all of a buffer to one.
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

namespace hourloom::platform {

struct Descriptor {
    int fd;
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

inline std::error_code errno_code() { return std::error_code(errno, std::generic_category()); }

inline std::error_code write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno_code();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

}  // namespace hourloom::platform
