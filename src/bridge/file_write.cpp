#include "bridge/file_write.hpp"

#include "platform/os_error.hpp"
#include "platform/path_text.hpp"
#include "platform/regular_file.hpp"

namespace hourloom::bridge {

Status write_whole_file(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (auto error = platform::write_regular_file(platform::path_from_utf8(path), bytes)) {
        return make_error(platform::os_error_text(error));
    }
    return {};
}

}  // namespace hourloom::bridge
