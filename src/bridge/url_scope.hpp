#pragma once
// The opener's URL scope: glob patterns such as "mailto:*" and "https://*".
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace hourloom::bridge {

// "*" matches any run of characters (also "/"), "?" any one character; all else matches itself.
bool glob_match(std::string_view pattern, std::string_view text);

// Success when the URL matches a pattern of the scope; else "Not allowed to open url {url}".
// The scheme is compared without regard to case, as URL schemes are. Refused whatever the scope:
// a URL holding a control character, and a mailto: URL with an "attach" or "attachment" header.
Status check_url_scope(std::span<const std::string> scope, std::string_view url);

}  // namespace hourloom::bridge
