#include "bridge/file_write.hpp"

#include <cerrno>
#include <cstdio>

#include "platform/os_error.hpp"
#include "platform/path_text.hpp"

namespace hourloom::bridge {
namespace {

std::string errno_text(int code) { return platform::os_error_text(std::error_code(code, std::generic_category())); }

}  // namespace

Status write_whole_file(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path file_path = platform::path_from_utf8(path);
    errno = 0;
#ifdef _WIN32
    std::FILE* file = _wfopen(file_path.c_str(), L"wb");
#else
    std::FILE* file = std::fopen(file_path.c_str(), "wb");
#endif
    if (file == nullptr) return make_error(errno_text(errno));
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int write_error = errno;
    // The close flushes; its failure (a full disk) counts as a failed write.
    const bool closed = std::fclose(file) == 0;
    if (!written) return make_error(errno_text(write_error));
    if (!closed) return make_error(errno_text(errno));
    return {};
}

}  // namespace hourloom::bridge
