#pragma once
// The stored rows and meals of a date range, unaggregated, for the reports page.
#include <string>

#include "base/result.hpp"
#include "db/db_state.hpp"
#include "timesheet/report_records.hpp"

namespace hourloom::timesheet {

// The reply of each command: a JSON array of time-entry or meal rows, written while the rows are
// read, so that a year's list is never held twice. On a failure there is no list at all.
Result<std::string> list_entries(db::DbState& state, const ListEntriesArgs& args);
Result<std::string> list_meals(db::DbState& state, const ListMealsArgs& args);

}  // namespace hourloom::timesheet
