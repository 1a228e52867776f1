#pragma once
// Argument records and reply rows of the lists and reports over a date range.
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "ipc/json_writer.hpp"
#include "ipc/record_reader.hpp"
#include "ipc/request.hpp"

namespace hourloom::timesheet {

// `from` and `to` are compared with the stored "YYYY-MM-DD" texts as given: neither trimmed nor
// checked. Each command's record has its own name in reading errors.
struct DateRangeArgs {
    std::string from;
    std::string to;
};
using ListEntriesArgs = DateRangeArgs;
using ListMealsArgs = DateRangeArgs;
using ProjectCostArgs = DateRangeArgs;
using PayrollArgs = DateRangeArgs;

struct ProjectCostFilteredArgs {
    std::string from;
    std::string to;
    std::optional<std::string> employee_id;  // second name employeeId
    std::optional<std::string> project_id;   // second name projectId
};

struct ProjectCostRow {
    std::string project_id;
    std::string project_name;
    double hours_total = 0;
    double cost_total = 0;
};

struct PayrollRow {
    std::string employee_id;
    std::string employee_name;
    double hours_total = 0;
    double hours_normal_total = 0;
    double overtime_hours_total = 0;
    double overtime_rate_avg = 0;
    double overtime_cost_total = 0;
};

Status date_range_args_from_json(const ipc::Json& value, std::string_view record, DateRangeArgs& out);
Status project_cost_filtered_args_from_json(const ipc::Json& value, ProjectCostFilteredArgs& out);

Result<ListEntriesArgs> extract_list_entries_args(const ipc::Request& request);
Result<ListMealsArgs> extract_list_meals_args(const ipc::Request& request);
Result<ProjectCostArgs> extract_project_cost_args(const ipc::Request& request);
Result<ProjectCostFilteredArgs> extract_project_cost_filtered_args(const ipc::Request& request);
Result<PayrollArgs> extract_payroll_args(const ipc::Request& request);

// The writers of a time-entry and a meal row, written straight from the statement (texts as views).
template <class Row>
void entry_row_to_json(ipc::JsonWriter& writer, const Row& row) {
    writer.begin_object()
        .member("employee_id", row.employee_id)
        .member("project_id", row.project_id)
        .member("work_date", row.work_date)
        .member("hours", row.hours)
        .member("overtime", row.overtime)
        .member("hours_decimal", row.hours_decimal)
        .member("cost_eur", row.cost_eur)
        .end_object();
}

template <class Row>
void meal_row_to_json(ipc::JsonWriter& writer, const Row& row) {
    writer.begin_object()
        .member("employee_id", row.employee_id)
        .member("work_date", row.work_date)
        .member("food_id", row.food_id)
        .end_object();
}

void project_cost_row_to_json(ipc::JsonWriter& writer, const ProjectCostRow& row);
void payroll_row_to_json(ipc::JsonWriter& writer, const PayrollRow& row);

std::string project_cost_row_list_to_json(const std::vector<ProjectCostRow>& rows);
std::string payroll_row_list_to_json(const std::vector<PayrollRow>& rows);

}  // namespace hourloom::timesheet
