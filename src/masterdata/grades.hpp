#pragma once
// The pay-grade commands.
#include <string>
#include <vector>

#include "db/db_state.hpp"
#include "masterdata/grade_args.hpp"
#include "masterdata/records.hpp"

namespace hourloom::api {

std::vector<Grade> get_grades(DbState& state);
Status add_grade(DbState& state, const AddGradeArgs& args);
Status update_grade(DbState& state, const UpdateGradeArgs& args);
Status delete_grade(DbState& state, const std::string& id);

}  // namespace hourloom::api
