#pragma once
// Loading what was stored for one employee on a set of days.
#include <vector>

#include "base/result.hpp"
#include "db/db_state.hpp"
#include "timesheet/timesheet_records.hpp"

namespace hourloom::timesheet {

// One day per requested date, in request order; a repeated date carries its data only at its
// first position.
Result<std::vector<DayInput>> get_timesheet(db::DbState& state, const GetTimesheetArgs& args);

}  // namespace hourloom::timesheet
