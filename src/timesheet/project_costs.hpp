#pragma once
// Hours and frozen labour costs per project over a date range.
#include <vector>

#include "base/result.hpp"
#include "db/db_state.hpp"
#include "timesheet/report_records.hpp"

namespace hourloom::timesheet {

Result<std::vector<ProjectCostRow>> report_project_costs(db::DbState& state, const ProjectCostArgs& args);
// Blank or absent filters mean no filter; the others compare the stored texts with the trimmed filter.
Result<std::vector<ProjectCostRow>> report_project_costs_filtered(db::DbState& state,
                                                                  const ProjectCostFilteredArgs& args);

}  // namespace hourloom::timesheet
