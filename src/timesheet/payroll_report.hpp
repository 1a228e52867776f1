#pragma once
// Hours, overtime and the frozen overtime amounts per active employee over a pay period.
#include <vector>

#include "base/result.hpp"
#include "db/db_state.hpp"
#include "timesheet/report_records.hpp"

namespace hourloom::timesheet {

// One row per employee that is not archived, by name under NOCASE.
Result<std::vector<PayrollRow>> report_payroll_overtime(db::DbState& state, const PayrollArgs& args);

}  // namespace hourloom::timesheet
