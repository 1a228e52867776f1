/*
 * Builds the per-project hours and cost report over a date range, narrowed by an optional employee
 * and an optional project, by binding the range and both filters to one statement and collecting
 * its rows. The unfiltered report takes the same path with both filters absent.
 */
#include "timesheet/project_costs.hpp"

#include <mutex>

#include "base/text.hpp"
#include "timesheet/timesheet_sql.hpp"

namespace hourloom::timesheet {
namespace {

// Columns are read in select order: project id, name, hours total and cost total.
Status read_cost_row(db::Statement& stmt, ProjectCostRow& row) {
    return db::read_columns(stmt, {db::KeyColumn{&row.project_id}, &row.project_name, &row.hours_total, &row.cost_total});
}

// An absent filter or one of only white space binds NULL, which the statement's "?N IS NULL OR"
// test reads as no filter. Otherwise the trimmed text is bound, so " 7 " matches a stored "7".
db::Value filter_value(const std::optional<std::string>& filter) {
    if (!filter) return db::Null{};
    std::string_view trimmed = trim_white_space(*filter);
    if (trimmed.empty()) return db::Null{};
    return db::text(trimmed);
}

}  // namespace

Result<std::vector<ProjectCostRow>> report_project_costs_filtered(db::DbState& state,
                                                                  const ProjectCostFilteredArgs& args) {
    // The lock covers preparing and collecting every row. ?1 and ?2 are the range, and ?3 and ?4
    // are the employee and project filters.
    std::lock_guard lock(state.conn_lock);
    auto stmt = db::prepare_query(state.conn, sql::project_costs_filtered,
                                  {db::text(args.from), db::text(args.to), filter_value(args.employee_id),
                                   filter_value(args.project_id)});
    if (!stmt) return std::move(stmt).take_error();
    return db::collect_rows<ProjectCostRow>(*stmt, read_cost_row);
}

// The whole report is the filtered one without filters.
Result<std::vector<ProjectCostRow>> report_project_costs(db::DbState& state, const ProjectCostArgs& args) {
    return report_project_costs_filtered(state, ProjectCostFilteredArgs{args.from, args.to, std::nullopt, std::nullopt});
}

}  // namespace hourloom::timesheet
