#include "timesheet/payroll_report.hpp"

#include <mutex>

#include "timesheet/timesheet_sql.hpp"

namespace hourloom::timesheet {
namespace {

Result<PayrollRow> read_payroll_row(db::Statement& stmt) {
    PayrollRow row;
    auto id = db::column_integer(stmt, 0);
    if (!id) return std::move(id).take_error();
    row.employee_id = std::to_string(*id);
    auto name = db::column_text(stmt, 1);
    if (!name) return std::move(name).take_error();
    row.employee_name = std::move(*name);
    // The statement puts the overtime amount (5) before the average rate (6).
    double* numbers[] = {&row.hours_total, &row.hours_normal_total, &row.overtime_hours_total,
                         &row.overtime_cost_total, &row.overtime_rate_avg};
    for (int i = 0; i < 5; ++i) {
        auto value = db::column_real(stmt, 2 + i);
        if (!value) return std::move(value).take_error();
        *numbers[i] = *value;
    }
    return row;
}

}  // namespace

Result<std::vector<PayrollRow>> report_payroll_overtime(db::DbState& state, const PayrollArgs& args) {
    std::lock_guard lock(state.conn_lock);
    auto stmt = db::prepare_query(state.conn, sql::payroll_overtime, {db::text(args.from), db::text(args.to)});
    if (!stmt) return std::move(stmt).take_error();
    return db::collect_rows<PayrollRow>(*stmt, read_payroll_row);
}

}  // namespace hourloom::timesheet
