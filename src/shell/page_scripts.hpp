#pragma once
// The scripts the shell puts into the page (scripts/*.js, compiled in).
#include <string_view>

namespace hourloom::shell::page_scripts {

// Holds the placeholder __HOURLOOM_BRIDGE_TOKEN__ for the run's token.
std::string_view bridge();
std::string_view dialog();
std::string_view opener();

}  // namespace hourloom::shell::page_scripts
