#include "bridge/url_scope.hpp"

#include <cctype>

namespace hourloom::bridge {
namespace {

// C0 controls, DEL and the C1 controls (U+0080 to U+009F, two bytes in UTF-8): a line break or
// similar in a URL can split it into more than the page meant once a handler parses it.
bool holds_control_character(std::string_view url) {
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto byte = static_cast<unsigned char>(url[i]);
        if (byte < 0x20 || byte == 0x7F) return true;
        if (byte == 0xC2 && i + 1 < url.size()) {
            const auto next = static_cast<unsigned char>(url[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return true;
        }
    }
    return false;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A header name of a mailto: query as a mail program would read it: percent-decoded, without
// surrounding blanks, in lower case.
std::string header_name(std::string_view field) {
    const std::string_view name = field.substr(0, field.find('='));
    std::string decoded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '%' && i + 2 < name.size() && hex_value(name[i + 1]) >= 0 && hex_value(name[i + 2]) >= 0) {
            decoded += static_cast<char>(hex_value(name[i + 1]) * 16 + hex_value(name[i + 2]));
            i += 2;
        } else {
            decoded += name[i];
        }
    }
    const auto first = decoded.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    decoded = decoded.substr(first, decoded.find_last_not_of(" \t") - first + 1);
    for (char& c : decoded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return decoded;
}

// Some mail programs attach the local file that an "attach" or "attachment" header names.
bool asks_for_attachment(std::string_view mailto_url) {
    const auto query = mailto_url.find('?');
    if (query == std::string_view::npos) return false;
    std::string_view rest = mailto_url.substr(query + 1);
    // Every separator a mail program might split on counts, so no field hides behind another.
    while (true) {
        const auto end = rest.find_first_of("&;?");
        const std::string name = header_name(rest.substr(0, end));
        if (name == "attach" || name == "attachment") return true;
        if (end == std::string_view::npos) return false;
        rest = rest.substr(end + 1);
    }
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view text) {
    std::size_t p = 0, t = 0;
    std::size_t star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

Status check_url_scope(std::span<const std::string> scope, std::string_view url) {
    std::string normalized(url);
    if (auto colon = normalized.find(':'); colon != std::string::npos) {
        for (std::size_t i = 0; i < colon; ++i) {
            normalized[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(normalized[i])));
        }
    }
    const bool refused =
        holds_control_character(normalized) || (normalized.rfind("mailto:", 0) == 0 && asks_for_attachment(normalized));
    if (!refused) {
        for (const std::string& pattern : scope) {
            if (glob_match(pattern, normalized)) return {};
        }
    }
    return make_error("Not allowed to open url " + std::string(url));
}

}  // namespace hourloom::bridge
