#pragma once
// File-system paths as UTF-8 text, the form stored in settings.json and shown to the page.
#include <filesystem>
#include <string>
#include <string_view>

namespace hourloom::platform {

// The bytes as UTF-8, each maximal invalid part replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The path's UTF-8 form; a part that is not valid Unicode becomes U+FFFD.
std::string path_to_utf8_lossy(const std::filesystem::path& path);

// The path that a UTF-8 text names.
std::filesystem::path path_from_utf8(std::string_view text);

// The file name to hand to SQLite: the native bytes on Linux, UTF-8 on Windows.
std::string path_for_sqlite(const std::filesystem::path& path);

}  // namespace hourloom::platform
