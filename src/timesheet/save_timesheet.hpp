#pragma once
// Saving one employee's days: meals, rows and frozen rates, all days in one transaction.
#include "base/result.hpp"
#include "db/db_state.hpp"
#include "timesheet/timesheet_records.hpp"

namespace hourloom::timesheet {

// On failure nothing of the call remains.
Status save_timesheet(db::DbState& state, const SaveTimesheetPayload& payload);

}  // namespace hourloom::timesheet
