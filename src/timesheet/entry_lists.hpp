#pragma once
// The stored rows and meals of a date range, unaggregated, for the reports page.
#include <vector>

#include "db/database.hpp"
#include "lib/result.hpp"
#include "timesheet/report_records.hpp"

namespace hourloom::timesheet {

// The caller holds the connection lock for both.
Result<std::vector<EntryRow>> list_entries(db::Connection& conn, const ListEntriesArgs& args);
Result<std::vector<MealRow>> list_meals(db::Connection& conn, const ListMealsArgs& args);

}  // namespace hourloom::timesheet
