/*
 * Builds the reply text for a command name found in no table.
 */
#include "ipc/command_entry.hpp"

namespace hourloom::ipc {

std::string command_not_found(std::string_view command) {
    return "Command " + std::string(command) + " not found";
}

}  // namespace hourloom::ipc
