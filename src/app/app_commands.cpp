#include "app/app_commands.hpp"

#include "app/app_db_info.hpp"
#include "app/app_update.hpp"
#include "app/shell_handle.hpp"
#include "ipc/arguments.hpp"
#include "ipc/json_writer.hpp"

namespace hourloom::api {
namespace {

using ipc::CommandContext;
using ipc::CommandEntry;
using ipc::Reply;
using ipc::Request;

Reply handle_debug_db_info(CommandContext& context, const Request&) {
    return Reply::json(db_info_to_json(debug_db_info(*context.state)));
}

Reply handle_install_update_msi(CommandContext&, const Request& request) {
    auto url = ipc::extract_text_argument(request, "url");
    if (!url) return Reply::failure(url.error());
    // On success the process has ended here, without a reply.
    Status result = install_update_msi(*url);
    return result ? Reply::null() : Reply::failure(result.error());
}

Reply handle_get_app_version(CommandContext& context, const Request&) {
    return Reply::json(ipc::json_string(context.app->package_version()));
}

}  // namespace

std::span<const CommandEntry> application_commands() {
    static constexpr CommandEntry entries[] = {
        {"debug_db_info", handle_debug_db_info},
        {"install_update_msi", handle_install_update_msi},
        {"get_app_version", handle_get_app_version},
    };
    return entries;
}

}  // namespace hourloom::api
