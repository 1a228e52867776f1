#pragma once
// Reading the small files the program reads at start-up.
#include <filesystem>
#include <optional>
#include <string>

namespace hourloom::platform {

// The whole content of `file` when it is a regular file (or a link to one); nothing when it is
// missing, unreadable, or a FIFO, device, socket or folder: reading one of those can block for
// ever or never end, and start-up runs on the window's thread.
std::optional<std::string> read_regular_file(const std::filesystem::path& file);

}  // namespace hourloom::platform
