/*
 * Argument records of the add-grade and update-grade commands, filled from request JSON by the
 * readers below and handed whole to add_grade and update_grade.
 */
#pragma once
// The argument records of add_grade and update_grade.
#include <string>

#include "ipc/request.hpp"

namespace hourloom::masterdata {

struct AddGradeArgs {
    std::string name;
    double rate_eur_h = 0;
    double rate_overtime_eur_h = 0;  // absent: 0
};

struct UpdateGradeArgs {
    // Decimal text of the grade's key; update_grade does nothing and reports success when parse_id
    // cannot read it.
    std::string id;
    std::string name;
    double rate_eur_h = 0;
    double rate_overtime_eur_h = 0;  // absent: 0
};

Status add_grade_args_from_json(const ipc::Json& value, AddGradeArgs& out);
Status update_grade_args_from_json(const ipc::Json& value, UpdateGradeArgs& out);

Result<AddGradeArgs> extract_add_grade_args(const ipc::Request& request);
Result<UpdateGradeArgs> extract_update_grade_args(const ipc::Request& request);

}  // namespace hourloom::masterdata
