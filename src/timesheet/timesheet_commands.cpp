/*
 * Builds the table of timesheet and report commands. Each entry pairs a command name with
 * ipc::command instantiated from the handler, the reply writer and the argument extractor. The two
 * range lists already return JSON text, which goes out through ipc::json_as_is, and saving answers
 * with ipc::null_reply.
 */
#include "timesheet/timesheet_commands.hpp"

#include "ipc/command_adapter.hpp"
#include "timesheet/entry_lists.hpp"
#include "timesheet/get_timesheet.hpp"
#include "timesheet/payroll_report.hpp"
#include "timesheet/project_costs.hpp"
#include "timesheet/save_timesheet.hpp"

namespace hourloom::timesheet {
namespace {

using ipc::command;

// The table has static storage, so the span returned below stays valid for the whole program.
constexpr ipc::CommandEntry entries[] = {
    {"save_timesheet", command<save_timesheet, ipc::null_reply, extract_save_timesheet_payload>},
    {"get_timesheet", command<get_timesheet, day_input_list_to_json, extract_get_timesheet_args>},
    {"list_entries", command<list_entries, ipc::json_as_is, extract_list_entries_args>},
    {"list_meals", command<list_meals, ipc::json_as_is, extract_list_meals_args>},
    {"report_project_costs",
     command<report_project_costs, project_cost_row_list_to_json, extract_project_cost_args>},
    {"report_project_costs_filtered",
     command<report_project_costs_filtered, project_cost_row_list_to_json, extract_project_cost_filtered_args>},
    {"report_payroll_overtime",
     command<report_payroll_overtime, payroll_row_list_to_json, extract_payroll_args>},
};

}  // namespace

// The span covers all seven entries, in the order given.
std::span<const ipc::CommandEntry> timesheet_commands() { return entries; }

}  // namespace hourloom::timesheet
