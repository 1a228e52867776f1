#pragma once
// Standard base64 (RFC 4648): raw byte bodies travel through JSON text in it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hourloom::bridge {

std::string encode_base64(std::span<const std::uint8_t> bytes);
// With or without padding; nothing when the text is not base64.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace hourloom::bridge
