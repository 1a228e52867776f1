#include "bridge/url_scope.hpp"

#include <cctype>

namespace hourloom::bridge {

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
    for (const std::string& pattern : scope) {
        if (glob_match(pattern, normalized)) return {};
    }
    return make_error("Not allowed to open url " + std::string(url));
}

}  // namespace hourloom::bridge
