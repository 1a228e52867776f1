#pragma once
// Reading and writing whole regular files. Nothing else at a file's name is opened for its
// content: a FIFO blocks the thread that opens or reads it, a device never ends or is the
// machine's own, and the window's thread reads and writes these files.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>

namespace hourloom::platform {

// The whole content of `file` when it is a regular file (or a link to one); nothing when it is
// missing, unreadable, or a FIFO, device, socket or folder.
std::optional<std::string> read_regular_file(const std::filesystem::path& file);

// Nothing when `file` (a link followed) is a regular file or does not exist; otherwise the error
// a write to it answers: "Is a directory" for a folder, "No such device or address" for a FIFO,
// device or socket (what the system says for a FIFO or socket that no one reads).
std::error_code check_regular_or_missing(const std::filesystem::path& file);

#ifndef _WIN32
// Writes the bytes as the whole content of `file`, created when missing; refused as by
// check_regular_or_missing, without blocking and without changing anything else at that name.
// (On Windows no open blocks, and the page's save keeps the C runtime's error texts.)
std::error_code write_regular_file(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
#endif

}  // namespace hourloom::platform
