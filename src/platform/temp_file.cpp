/*
 * Asks the standard library for the user's temporary folder and turns a file-system error into its
 * error text.
 */
#include "platform/temp_file.hpp"

#include "platform/os_error.hpp"

namespace hourloom::platform {

Result<std::filesystem::path> temp_folder() {
    std::error_code ec;
    auto folder = std::filesystem::temp_directory_path(ec);
    if (ec) return make_error(os_error_text(ec));
    return folder;
}

}  // namespace hourloom::platform
