#include "bridge/file_write.hpp"

#include "platform/os_error.hpp"
#include "platform/path_text.hpp"
#include "platform/regular_file.hpp"

#ifdef _WIN32
#include <cerrno>
#include <cstdio>
#endif

namespace hourloom::bridge {

#ifdef _WIN32
// No open blocks there: a device or pipe is refused first, a folder by the C runtime's own open.
Status write_whole_file(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path file_path = platform::path_from_utf8(path);
    std::error_code refused = platform::check_regular_or_missing(file_path);
    std::error_code ec;
    if (refused && !std::filesystem::is_directory(file_path, ec)) return make_error(platform::os_error_text(refused));
    const auto errno_text = [](int code) {
        return platform::os_error_text(std::error_code(code, std::generic_category()));
    };
    errno = 0;
    std::FILE* file = _wfopen(file_path.c_str(), L"wb");
    if (file == nullptr) return make_error(errno_text(errno));
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int write_error = errno;
    // The close flushes; its failure (a full disk) counts as a failed write.
    const bool closed = std::fclose(file) == 0;
    if (!written) return make_error(errno_text(write_error));
    if (!closed) return make_error(errno_text(errno));
    return {};
}
#else
Status write_whole_file(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (auto error = platform::write_regular_file(platform::path_from_utf8(path), bytes)) {
        return make_error(platform::os_error_text(error));
    }
    return {};
}
#endif

}  // namespace hourloom::bridge
