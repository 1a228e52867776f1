#include "app/location_commands.hpp"

#include "app/location_args.hpp"
#include "app/location_bodies.hpp"

namespace hourloom::timesheet {
namespace {

using ipc::CommandContext;
using ipc::CommandEntry;
using ipc::Reply;
using ipc::Request;

Reply answer(const Status& status) { return status ? Reply::null() : Reply::failure(status.error()); }

Reply handle_is_first_start(CommandContext& context, const Request&) {
    return Reply::json(is_first_start(*context.app) ? "true" : "false");
}

Reply handle_confirm_default_db_path(CommandContext& context, const Request&) {
    return answer(confirm_default_db_path(*context.app));
}

Reply handle_set_db_path(CommandContext& context, const Request& request) {
    auto args = extract_set_db_path_args(request);
    if (!args) return Reply::failure(args.error());
    return answer(set_db_path(*context.app, *context.state, std::move(args).value()));
}

Reply handle_retry_db_connect(CommandContext& context, const Request&) {
    auto opened = retry_db_connect(*context.state);
    if (!opened) return Reply::failure(opened.error());
    return Reply::json(*opened ? "true" : "false");
}

}  // namespace

std::span<const CommandEntry> location_commands() {
    static constexpr CommandEntry entries[] = {
        {"is_first_start", handle_is_first_start},
        {"confirm_default_db_path", handle_confirm_default_db_path},
        {"set_db_path", handle_set_db_path},
        {"retry_db_connect", handle_retry_db_connect},
    };
    return entries;
}

}  // namespace hourloom::timesheet
