/*
 * Reads the JSON arguments of the range lists and reports into their records and writes the
 * project-cost and payroll rows back out as JSON. Four commands share DateRangeArgs and differ
 * only in the record name given to read_record, which then appears in their reading errors. The
 * filtered cost report has its own reader, which adds two optional filters. Row writers emit one
 * object per row, and the list functions wrap those objects into an array.
 */
#include "timesheet/report_records.hpp"

#include "ipc/arguments.hpp"

namespace hourloom::timesheet {

using ipc::Field;
using ipc::Json;
using ipc::Presence;

// Both bounds are required strings and are kept as sent; record names the calling command's
// record.
Status date_range_args_from_json(const Json& value, std::string_view record, DateRangeArgs& out) {
    return ipc::read_record(
        value, record,
        {Field{"from", {}, Presence::required, [&](const Json& v) { return ipc::read_string(v, out.from); }},
         Field{"to", {}, Presence::required, [&](const Json& v) { return ipc::read_string(v, out.to); }}});
}

// The two filters may be missing and are also accepted under their camelCase names; from and to
// are required as in the plain range.
Status project_cost_filtered_args_from_json(const Json& value, ProjectCostFilteredArgs& out) {
    return ipc::read_record(
        value, "ProjectCostFilteredArgs",
        {Field{"from", {}, Presence::required, [&](const Json& v) { return ipc::read_string(v, out.from); }},
         Field{"to", {}, Presence::required, [&](const Json& v) { return ipc::read_string(v, out.to); }},
         Field{"employee_id", "employeeId", Presence::optional,
               [&](const Json& v) { return ipc::read_optional_string(v, out.employee_id); }},
         Field{"project_id", "projectId", Presence::optional,
               [&](const Json& v) { return ipc::read_optional_string(v, out.project_id); }}});
}

namespace {

// Reads the request argument named "args"; the lambda captures record by value so each command's
// name reaches date_range_args_from_json.
Result<DateRangeArgs> extract_date_range(const ipc::Request& request, std::string_view record) {
    return ipc::extract_record_argument<DateRangeArgs>(
        request, "args",
        [record](const Json& value, DateRangeArgs& out) { return date_range_args_from_json(value, record, out); });
}

}  // namespace

Result<ListEntriesArgs> extract_list_entries_args(const ipc::Request& request) {
    return extract_date_range(request, "ListEntriesArgs");
}

Result<ListMealsArgs> extract_list_meals_args(const ipc::Request& request) {
    return extract_date_range(request, "ListMealsArgs");
}

Result<ProjectCostArgs> extract_project_cost_args(const ipc::Request& request) {
    return extract_date_range(request, "ProjectCostArgs");
}

Result<ProjectCostFilteredArgs> extract_project_cost_filtered_args(const ipc::Request& request) {
    return ipc::extract_record_argument<ProjectCostFilteredArgs>(request, "args",
                                                                 project_cost_filtered_args_from_json);
}

Result<PayrollArgs> extract_payroll_args(const ipc::Request& request) {
    return extract_date_range(request, "PayrollArgs");
}

// The keys repeat the record's field names in snake_case.
void project_cost_row_to_json(ipc::JsonWriter& writer, const ProjectCostRow& row) {
    writer.begin_object()
        .member("project_id", row.project_id)
        .member("project_name", row.project_name)
        .member("hours_total", row.hours_total)
        .member("cost_total", row.cost_total)
        .end_object();
}

// The rate is written before the cost, the reverse of the column order read from the statement; a
// reader that goes by key sees no difference.
void payroll_row_to_json(ipc::JsonWriter& writer, const PayrollRow& row) {
    writer.begin_object()
        .member("employee_id", row.employee_id)
        .member("employee_name", row.employee_name)
        .member("hours_total", row.hours_total)
        .member("hours_normal_total", row.hours_normal_total)
        .member("overtime_hours_total", row.overtime_hours_total)
        .member("overtime_rate_avg", row.overtime_rate_avg)
        .member("overtime_cost_total", row.overtime_cost_total)
        .end_object();
}

// Writes the rows as one JSON array in the order the statement returned them.
std::string project_cost_row_list_to_json(const std::vector<ProjectCostRow>& rows) {
    return ipc::list_to_json(rows, project_cost_row_to_json);
}

std::string payroll_row_list_to_json(const std::vector<PayrollRow>& rows) {
    return ipc::list_to_json(rows, payroll_row_to_json);
}

}  // namespace hourloom::timesheet
