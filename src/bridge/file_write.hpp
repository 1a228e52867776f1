#pragma once
// Writing a whole file, with the operating system's error text on failure.
#include <cstdint>
#include <span>
#include <string>

#include "base/result.hpp"

namespace hourloom::bridge {

// Creates or truncates the file at the UTF-8 path and writes the bytes; on failure the OS error
// text ("No such file or directory (os error 2)"). Only a regular file or a new one is written:
// a FIFO, device, socket or folder there is refused at once, without blocking.
Status write_whole_file(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace hourloom::bridge
