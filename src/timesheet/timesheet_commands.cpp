#include "timesheet/timesheet_commands.hpp"

#include <mutex>

#include "db/db_state.hpp"
#include "timesheet/entry_lists.hpp"
#include "timesheet/get_timesheet.hpp"
#include "timesheet/payroll_report.hpp"
#include "timesheet/project_costs.hpp"
#include "timesheet/save_timesheet.hpp"

namespace hourloom::timesheet {
namespace {

using ipc::CommandContext;
using ipc::CommandEntry;
using ipc::Reply;
using ipc::Request;

// Takes the one record argument, runs the body under the connection lock and writes its list.
template <auto extract, auto body, auto write>
Reply answer_list(CommandContext& context, const Request& request) {
    auto args = extract(request);
    if (!args) return Reply::failure(args.error());
    std::lock_guard lock(context.state->conn_lock);
    auto rows = body(context.state->conn, *args);
    if (!rows) return Reply::failure(rows.error());
    return Reply::json(write(*rows));
}

// The same for a body that writes its reply itself.
template <auto extract, auto body>
Reply answer_json(CommandContext& context, const Request& request) {
    auto args = extract(request);
    if (!args) return Reply::failure(args.error());
    std::lock_guard lock(context.state->conn_lock);
    auto json = body(context.state->conn, *args);
    if (!json) return Reply::failure(json.error());
    return Reply::json(std::move(json).value());
}

Reply handle_save_timesheet(CommandContext& context, const Request& request) {
    auto payload = extract_save_timesheet_payload(request);
    if (!payload) return Reply::failure(payload.error());
    std::lock_guard lock(context.state->conn_lock);
    auto status = save_timesheet(context.state->conn, *payload);
    if (!status) return Reply::failure(status.error());
    return Reply::null();
}

constexpr CommandEntry entries[] = {
    {"save_timesheet", handle_save_timesheet},
    {"get_timesheet", answer_list<extract_get_timesheet_args, get_timesheet, day_input_list_to_json>},
    {"list_entries", answer_json<extract_list_entries_args, list_entries>},
    {"list_meals", answer_json<extract_list_meals_args, list_meals>},
    {"report_project_costs",
     answer_list<extract_project_cost_args, report_project_costs, project_cost_row_list_to_json>},
    {"report_project_costs_filtered", answer_list<extract_project_cost_filtered_args,
                                                  report_project_costs_filtered, project_cost_row_list_to_json>},
    {"report_payroll_overtime",
     answer_list<extract_payroll_args, report_payroll_overtime, payroll_row_list_to_json>},
};

}  // namespace

std::span<const ipc::CommandEntry> timesheet_commands() { return entries; }

}  // namespace hourloom::timesheet
