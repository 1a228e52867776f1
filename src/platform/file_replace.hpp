#pragma once
// Replacing a small file's content as a whole.
#include <filesystem>
#include <string_view>
#include <system_error>

namespace hourloom::platform {

// Writes the bytes to a new file beside `file` and renames it over `file`, so that a crash or a
// full disk leaves either the old or the new content, never a half-written file. A symbolic link
// named `file` keeps pointing at its target, which receives the content. A target that exists
// and is no regular file (device, FIFO, socket, folder) is left as it is and the write refused
// with the error of check_regular_or_missing.
std::error_code replace_file_contents(const std::filesystem::path& file, std::string_view bytes);

}  // namespace hourloom::platform
