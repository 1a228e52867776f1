/*
 * Builds the command table once and answers a request by scanning it for the first entry whose
 * name equals the command, so where a name appears twice the earlier entry answers.
 */
#include "app/dispatcher.hpp"

#include <vector>

#include "app/app_commands.hpp"
#include "app/location_commands.hpp"
#include "ipc/command_adapter.hpp"
#include "ipc/json_writer.hpp"
#include "masterdata/master_data_commands.hpp"
#include "timesheet/timesheet_commands.hpp"

namespace hourloom::app {
namespace {

std::string greet(std::string_view name) { return "Hallo, " + std::string(name) + "!"; }

// Takes the "name" text argument, calls greet and replies with a JSON string; for example "Welt"
// gives "Hallo, Welt!".
constexpr ipc::CommandEntry greet_entry{"greet", ipc::command<greet, ipc::json_string, ipc::borrowed_text_argument<"name">>};

std::vector<ipc::CommandEntry> build_table() {
    std::vector<ipc::CommandEntry> table{greet_entry};
    // The groups follow greet in this order, which is both the order command_table reports and the
    // order dispatch_command scans.
    for (auto part : {masterdata::master_data_commands(), application_commands(),
                      timesheet::timesheet_commands(), location_commands()}) {
        table.insert(table.end(), part.begin(), part.end());
    }
    return table;
}

}  // namespace

std::span<const ipc::CommandEntry> command_table() {
    // Built on the first call only; the returned span points into this static vector, so it stays
    // valid for the rest of the program.
    static const std::vector<ipc::CommandEntry> table = build_table();
    return table;
}

std::optional<ipc::Reply> dispatch_command(ipc::CommandContext& context, const ipc::Request& request) {
    for (const ipc::CommandEntry& entry : command_table()) {
        if (entry.name == request.command) return entry.handler(context, request);
    }
    return std::nullopt;
}

}  // namespace hourloom::app
