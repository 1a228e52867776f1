#include "bridge/navigation_policy.hpp"

namespace hourloom::bridge {

bool may_navigate_to(std::string_view uri) {
    if (uri.substr(0, page_origin.size()) != page_origin) return false;
    const std::string_view rest = uri.substr(page_origin.size());
    // Anything else after the host (a port, "@" of user information, more host name) is another origin.
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace hourloom::bridge
