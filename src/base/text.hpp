#pragma once
// Text helpers shared by the command bodies.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hourloom {

// Removes leading and trailing characters with the Unicode White_Space property.
std::string_view trim_white_space(std::string_view text);

// True when the text is empty after trimming.
inline bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

// Reads a signed 64-bit decimal id: optional "+" or "-", one or more ASCII digits, nothing else.
std::optional<std::int64_t> parse_id(std::string_view text);

// Appends one Unicode scalar value in UTF-8.
void append_utf8(std::string& out, char32_t c);

// Describes the first invalid UTF-8 sequence ("invalid utf-8 sequence of 1 bytes from index 3"),
// or nothing when the bytes are valid UTF-8.
std::optional<std::string> utf8_problem(std::string_view bytes);

}  // namespace hourloom
