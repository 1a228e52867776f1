#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace hourloom::tools {

// Standard base64 (with or without padding); nothing when the text is not base64.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace hourloom::tools
