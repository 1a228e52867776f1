/*
 * Declares the two employee argument records and their readers; each extract function turns a
 * Request into its filled record or the reading error.
 */
#pragma once
// The argument records of set_employee_grade and set_employee_overtime_rate.
#include <optional>
#include <string>

#include "ipc/request.hpp"

namespace hourloom::masterdata {

struct SetEmpGradeArgs {
    std::string employee_id;
    std::optional<std::string> grade_id;  // absent or null: no grade
};

struct SetEmpOvertimeRateArgs {
    std::string employee_id;
    // The field is required, so a successfully read record holds the request's value, never this
    // zero.
    double overtime_rate_eur_h = 0;
};

Status set_emp_grade_args_from_json(const ipc::Json& value, SetEmpGradeArgs& out);
Status set_emp_overtime_rate_args_from_json(const ipc::Json& value, SetEmpOvertimeRateArgs& out);

Result<SetEmpGradeArgs> extract_set_emp_grade_args(const ipc::Request& request);
Result<SetEmpOvertimeRateArgs> extract_set_emp_overtime_rate_args(const ipc::Request& request);

}  // namespace hourloom::masterdata
