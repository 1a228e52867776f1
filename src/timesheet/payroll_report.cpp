/*
 * Runs the overtime payroll statement over a pay period, binding the start and end as given, and
 * returns its rows unchanged as PayrollRow values.
 */
#include "timesheet/payroll_report.hpp"

#include <mutex>

#include "timesheet/timesheet_sql.hpp"

namespace hourloom::timesheet {
namespace {

// Reads the seven columns in the statement's order; the employee id goes into a text field through
// db::KeyColumn.
Status read_payroll_row(db::Statement& stmt, PayrollRow& row) {
    // The statement puts the overtime amount (5) before the average rate (6).
    return db::read_columns(stmt, {db::KeyColumn{&row.employee_id}, &row.employee_name, &row.hours_total,
                                   &row.hours_normal_total, &row.overtime_hours_total, &row.overtime_cost_total,
                                   &row.overtime_rate_avg});
}

}  // namespace

// The connection lock is held from prepare to the last row. A prepare or row error is returned
// instead of the list.
Result<std::vector<PayrollRow>> report_payroll_overtime(db::DbState& state, const PayrollArgs& args) {
    std::lock_guard lock(state.conn_lock);
    auto stmt = db::prepare_query(state.conn, sql::payroll_overtime, {db::text(args.from), db::text(args.to)});
    if (!stmt) return std::move(stmt).take_error();
    return db::collect_rows<PayrollRow>(*stmt, read_payroll_row);
}

}  // namespace hourloom::timesheet
