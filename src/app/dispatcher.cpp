#include "app/dispatcher.hpp"

#include <vector>

#include "app/app_commands.hpp"
#include "app/location_commands.hpp"
#include "ipc/command_adapter.hpp"
#include "ipc/json_writer.hpp"
#include "masterdata/master_data_commands.hpp"
#include "timesheet/timesheet_commands.hpp"

namespace hourloom::ipc {
namespace {

std::string greet(std::string_view name) { return "Hallo, " + std::string(name) + "!"; }

constexpr CommandEntry greet_entry{"greet", command<greet, json_string, borrowed_text_argument<"name">>};

std::vector<CommandEntry> build_table() {
    std::vector<CommandEntry> table{greet_entry};
    for (auto part : {api::master_data_commands(), api::application_commands(),
                      timesheet::timesheet_commands(), timesheet::location_commands()}) {
        table.insert(table.end(), part.begin(), part.end());
    }
    return table;
}

}  // namespace

std::span<const CommandEntry> command_table() {
    static const std::vector<CommandEntry> table = build_table();
    return table;
}

std::optional<Reply> dispatch_command(CommandContext& context, const Request& request) {
    for (const CommandEntry& entry : command_table()) {
        if (entry.name == request.command) return entry.handler(context, request);
    }
    return std::nullopt;
}

}  // namespace hourloom::ipc
