#pragma once
// Which addresses the main window's top document may show.
#include <string_view>

namespace hourloom::bridge {

// The page's own origin, where the embedded files are served.
inline constexpr std::string_view page_origin = "hourloom://localhost";

// True only for an address at the page's own origin: "hourloom://localhost" followed by nothing,
// a path, a query or a fragment. The main window refuses every other navigation, so no foreign
// page ever holds the window (and with it the page's message handler). The web view hands over
// canonical addresses (scheme and host in lower case), which are compared exactly.
bool may_navigate_to(std::string_view uri);

}  // namespace hourloom::bridge
