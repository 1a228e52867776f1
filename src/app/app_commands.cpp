/*
 * Builds the application's command table, pairing each command name with a body and the way its
 * result becomes a reply.
 */
#include "app/app_commands.hpp"

#include "app/app_db_info.hpp"
#include "app/app_update.hpp"
#include "app/shell_handle.hpp"
#include "ipc/command_adapter.hpp"
#include "ipc/json_writer.hpp"

namespace hourloom::app {
namespace {

std::string get_app_version(const ShellHandle& shell) { return shell.package_version(); }

}  // namespace

std::span<const ipc::CommandEntry> application_commands() {
    using ipc::command;
    // Static storage keeps the array alive for the whole program, so the returned span never
    // dangles.
    static constexpr ipc::CommandEntry entries[] = {
        {"debug_db_info", command<debug_db_info, db_info_to_json>},
        // On success the process ends inside the body, without a reply.
        {"install_update_msi", command<install_update_msi, ipc::null_reply, ipc::text_argument<"url">>},
        {"get_app_version", command<get_app_version, ipc::json_string>},
    };
    // The span covers all three entries; the order in the array has no effect on the names.
    return entries;
}

}  // namespace hourloom::app
