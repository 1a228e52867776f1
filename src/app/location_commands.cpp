/*
 * Lists the four database-location commands with their bodies and reply shapes; only set_db_path
 * takes an argument record, through extract_set_db_path_args.
 */
#include "app/location_commands.hpp"

#include "app/location_args.hpp"
#include "app/location_bodies.hpp"
#include "ipc/command_adapter.hpp"

namespace hourloom::app {

std::span<const ipc::CommandEntry> location_commands() {
    using ipc::command;
    // Static storage, so the span returned below keeps pointing at valid entries after the call.
    static constexpr ipc::CommandEntry entries[] = {
        {"is_first_start", command<is_first_start, ipc::json_flag>},
        {"confirm_default_db_path", command<confirm_default_db_path, ipc::null_reply>},
        {"set_db_path", command<set_db_path, ipc::null_reply, extract_set_db_path_args>},
        {"retry_db_connect", command<retry_db_connect, ipc::json_flag>},
    };
    return entries;
}

}  // namespace hourloom::app
