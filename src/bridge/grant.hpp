#pragma once
// The permissions compiled into the program: which shell extension operations the page may call.
// The program's own commands are not subject to it.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace hourloom::bridge {

struct Grant {
    std::vector<std::string> windows;  // window labels the grant is bound to
    bool local = false;                // granted to the page's own embedded content
    std::vector<std::string> remote;   // remote origins: must stay empty
    std::set<std::string, std::less<>> allowed;
    std::set<std::string, std::less<>> denied;
    std::vector<std::string> opener_url_scope;  // glob patterns, e.g. "https://*"
};

// Where a request comes from.
struct Caller {
    std::string_view window_label;
    bool local = true;  // the page's own content, not a remote origin
};

Result<Grant> parse_grant(std::string_view json_text);

// Success when `operation` is granted to `caller`; else "operation {operation} is not allowed".
Status check_operation(const Grant& grant, const Caller& caller, std::string_view operation);

}  // namespace hourloom::bridge
