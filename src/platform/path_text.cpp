/*
 * Text from the file system is turned into valid UTF-8 for display and storage, and each broken
 * part becomes U+FFFD. Byte strings are checked sequence by sequence; on Windows, UTF-16 is
 * transcoded unit by unit with surrogate pairs joined. path_from_utf8 goes the other way through
 * std::u8string. path_for_sqlite passes native bytes on Linux and UTF-8 on Windows.
 */
#include "platform/path_text.hpp"

#include <cstdint>

#include "base/text.hpp"

namespace hourloom::platform {
namespace {

// U+FFFD encoded as UTF-8.
constexpr std::string_view replacement = "\xEF\xBF\xBD";

#ifdef _WIN32

// UTF-16 with unpaired surrogates replaced.
std::string utf16_lossy(std::wstring_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char16_t>(text[i]);
        // A high surrogate joins a following low one. For example, D83D DE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            char32_t low = static_cast<char16_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A surrogate left unpaired becomes one replacement character: a high one at the end or
        // before a non-low unit, or a lone low one.
        if (c >= 0xD800 && c <= 0xDFFF) {
            out += replacement;
        } else {
            append_utf8(out, c);
        }
    }
    return out;
}
#endif

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<std::uint8_t>(bytes[i]);
        if (lead < 0x80) {
            out += bytes[i++];
            continue;
        }
        // Continuation count and the allowed range of the second byte (no overlongs, no surrogates).
        int need = 0;
        std::uint8_t low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            // E0 A0 starts the lowest three-byte code point (U+0800), and ED 9F is the highest
            // second byte before the surrogates, which begin at ED A0.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            // F0 90 starts U+10000, and F4 8F ends at U+10FFFF.
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        std::size_t end = i + 1;
        // A lead that leaves need at 0 is invalid on its own: a continuation byte, C0, C1, or F5
        // to FF. It is replaced, and only that byte is used up.
        bool valid = need > 0;
        // `end` moves past each accepted continuation byte but not past the one that fails, so the
        // failing byte starts the next round. For example, E2 82 41 gives one U+FFFD for E2 82,
        // then "A".
        for (int k = 0; valid && k < need; ++k, ++end) {
            // A sequence cut off by the end of the input is replaced as one part.
            if (end >= bytes.size()) {
                valid = false;
                break;
            }
            auto next = static_cast<std::uint8_t>(bytes[end]);
            std::uint8_t lo = k == 0 ? low : 0x80, hi = k == 0 ? high : 0xBF;
            if (next < lo || next > hi) valid = false;
            if (!valid) break;
        }
        if (valid) {
            out.append(bytes.substr(i, end - i));
        } else {
            out += replacement;  // the valid start of a broken sequence counts as one part
        }
        i = end;
    }
    return out;
}

std::string path_to_utf8_lossy(const std::filesystem::path& path) {
#ifdef _WIN32
    return utf16_lossy(path.native());
#else
    return utf8_lossy(path.native());
#endif
}

std::filesystem::path path_from_utf8(std::string_view text) {
    // Going through char8_t makes std::filesystem read the text as UTF-8 and not in the narrow
    // native encoding.
    std::u8string utf8(text.begin(), text.end());
    return std::filesystem::path(utf8);
}

std::string path_for_sqlite(const std::filesystem::path& path) {
#ifdef _WIN32
    return path_to_utf8_lossy(path);
#else
    return path.native();
#endif
}

}  // namespace hourloom::platform
