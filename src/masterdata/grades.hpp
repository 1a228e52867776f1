/*
 * Declares the pay-grade commands: listing, adding, updating and deleting, each locking the shared
 * connection while it uses the database.
 */
#pragma once
// The pay-grade commands.
#include <string>
#include <vector>

#include "db/db_state.hpp"
#include "masterdata/grade_args.hpp"
#include "masterdata/records.hpp"

namespace hourloom::masterdata {

std::vector<Grade> get_grades(db::DbState& state);
Status add_grade(db::DbState& state, const AddGradeArgs& args);
Status update_grade(db::DbState& state, const UpdateGradeArgs& args);
Status delete_grade(db::DbState& state, const std::string& id);

}  // namespace hourloom::masterdata
