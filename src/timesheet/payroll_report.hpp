#pragma once
// Hours, overtime and the frozen overtime amounts per active employee over a pay period.
#include <vector>

#include "base/result.hpp"
#include "db/database.hpp"
#include "timesheet/report_records.hpp"

namespace hourloom::timesheet {

// One row per employee that is not archived, by name under NOCASE. The caller holds the lock.
Result<std::vector<PayrollRow>> report_payroll_overtime(db::Connection& conn, const PayrollArgs& args);

}  // namespace hourloom::timesheet
