#pragma once
// Saving one employee's days: meals, rows and frozen rates, all days in one transaction.
#include "base/result.hpp"
#include "db/database.hpp"
#include "timesheet/timesheet_records.hpp"

namespace hourloom::timesheet {

// The caller holds the connection lock. On failure nothing of the call remains.
Status save_timesheet(db::Connection& conn, const SaveTimesheetPayload& payload);

}  // namespace hourloom::timesheet
