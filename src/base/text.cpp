/*
 * Trims Unicode white space from both ends of UTF-8 text, parses signed decimal ids, encodes code
 * points as UTF-8 and reports the first malformed UTF-8 sequence. All UTF-8 reading goes through
 * decode_at, which accepts only shortest-form sequences of scalar values. Trimming walks forward
 * with decode_at and backward with white_space_before, and utf8_problem uses decode_at to find
 * where a sequence breaks.
 */
#include "base/text.hpp"

#include <charconv>

namespace hourloom {
namespace {

bool is_white_space(char32_t c) {
    // Every member is below 0x10000, so each takes at most three UTF-8 bytes, which
    // white_space_before relies on.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Decodes one UTF-8 sequence at `pos`; returns its length, or 0 when it is not valid.
std::size_t decode_at(std::string_view s, std::size_t pos, char32_t& out) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b0 = byte(pos);
    std::size_t len;
    char32_t cp;
    // The lead byte fixes the length, and bytes 0x80 to 0xC1 or 0xF5 upward fall to the last
    // branch and yield 0. For C3 A9, cp starts at 0x03 and the continuation adds 0x29 after a
    // 6-bit shift, giving 0xE9 with length 2.
    if (b0 < 0x80) {
        out = b0;
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (pos + len > s.size()) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects three-byte overlong forms and surrogates, and four-byte forms that are overlong or
    // above 0x10FFFF. Two-byte overlongs were already excluded by the 0xC2 lower bound.
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
        return 0;
    }
    out = cp;
    return len;
}

// Length of the white-space character that ends at `end`, or 0.
std::size_t white_space_before(std::string_view s, std::size_t end) {
    // Tries the shortest start first and keeps the first length that decodes to exactly `end`. A
    // continuation byte decodes to 0, so a multi-byte character is found only at its lead byte.
    for (std::size_t len = 1; len <= 3 && len <= end; ++len) {
        char32_t cp;
        if (decode_at(s, end - len, cp) == len) return is_white_space(cp) ? len : 0;
    }
    return 0;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        char32_t cp;
        std::size_t len = decode_at(text, begin, cp);
        if (len == 0 || !is_white_space(cp)) break;
        begin += len;
    }
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t len = white_space_before(text, end);
        // The second test stops the backward walk from reaching into bytes the forward walk
        // already consumed.
        if (len == 0 || end - len < begin) break;
        end -= len;
    }
    return text.substr(begin, end - begin);
}

std::optional<std::int64_t> parse_id(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    // Every byte must be an ASCII digit before from_chars runs, so a second sign or a space is
    // refused.
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // Parse with the sign attached so that the most negative value stays in range.
    std::string signed_digits = negative ? "-" + std::string(digits) : std::string(digits);
    std::int64_t value = 0;
    auto [ptr, ec] =
        std::from_chars(signed_digits.data(), signed_digits.data() + signed_digits.size(), value);
    // from_chars reports overflow as an error, so "9223372036854775808" gives nothing while
    // "-9223372036854775808" parses.
    if (ec != std::errc() || ptr != signed_digits.data() + signed_digits.size()) return std::nullopt;
    return value;
}

void append_utf8(std::string& out, char32_t c) {
    // The value's range picks the encoded length, so 0xE9 takes the second branch and becomes C3
    // A9.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::optional<std::string> utf8_problem(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        char32_t cp;
        std::size_t len = decode_at(bytes, pos, cp);
        if (len == 0) {
            // Count the bytes of the broken sequence that still looked like its start.
            std::size_t broken = 1;
            unsigned char b0 = static_cast<unsigned char>(bytes[pos]);
            // This is the length the lead byte announces; a byte that cannot lead a valid sequence
            // counts as one.
            std::size_t want = b0 > 0xF4 ? 1 : b0 >= 0xF0 ? 4
                                           : b0 >= 0xE0   ? 3
                                           : b0 >= 0xC2   ? 2
                                                          : 1;
            while (broken < want && pos + broken < bytes.size() &&
                   (static_cast<unsigned char>(bytes[pos + broken]) & 0xC0) == 0x80) {
                ++broken;
            }
            // The input ended while announced continuation bytes were still arriving, so "ab"
            // followed by E2 82 is incomplete from index 2. E2 followed by an ASCII byte is
            // instead an invalid sequence of 1 bytes.
            if (pos + broken >= bytes.size() && broken < want && want > 1) {
                return "incomplete utf-8 byte sequence from index " + std::to_string(pos);
            }
            return "invalid utf-8 sequence of " + std::to_string(broken) + " bytes from index " +
                   std::to_string(pos);
        }
        pos += len;
    }
    return std::nullopt;
}

}  // namespace hourloom
