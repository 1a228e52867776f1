/*
 * Turns a WriteScope lookup into a status: success for an allowed path, otherwise a forbidden-path
 * error.
 */
#include "bridge/write_scope.hpp"

namespace hourloom::bridge {

Status check_write_scope(const WriteScope& scope, std::string_view path) {
    // The lookup is exact string equality, so another spelling of the same file is refused.
    if (scope.allows(path)) return {};
    return make_error("forbidden path: " + std::string(path) +
                      " (only a file chosen in the save dialog may be written)");
}

}  // namespace hourloom::bridge
