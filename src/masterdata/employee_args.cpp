/*
 * Reads the arguments of the employee grade and overtime-rate commands. Each *_from_json builds a
 * Field list whose lambdas capture `out` by reference and fill its members; each extract_* hands
 * that function to extract_record_argument with the argument name "args".
 */
#include "masterdata/employee_args.hpp"

#include "ipc/arguments.hpp"

namespace hourloom::masterdata {

using ipc::Field;
using ipc::Json;
using ipc::Presence;

// Both fields also accept camelCase keys. An absent grade_id leaves out.grade_id as it was; null
// resets it.
Status set_emp_grade_args_from_json(const Json& value, SetEmpGradeArgs& out) {
    return ipc::read_record(
        value, "SetEmpGradeArgs",
        {Field{"employee_id", "employeeId", Presence::required,
               [&](const Json& v) { return ipc::read_string(v, out.employee_id); }},
         Field{"grade_id", "gradeId", Presence::optional,
               [&](const Json& v) { return ipc::read_optional_string(v, out.grade_id); }}});
}

// Both fields are required; the rate has no range check here, as set_employee_overtime_rate
// refuses negative values itself.
Status set_emp_overtime_rate_args_from_json(const Json& value, SetEmpOvertimeRateArgs& out) {
    return ipc::read_record(
        value, "SetEmpOvertimeRateArgs",
        {Field{"employee_id", "employeeId", Presence::required,
               [&](const Json& v) { return ipc::read_string(v, out.employee_id); }},
         Field{"overtime_rate_eur_h", "overtimeRateEurH", Presence::required,
               [&](const Json& v) { return ipc::read_f64(v, out.overtime_rate_eur_h); }}});
}

Result<SetEmpGradeArgs> extract_set_emp_grade_args(const ipc::Request& request) {
    return ipc::extract_record_argument<SetEmpGradeArgs>(request, "args", set_emp_grade_args_from_json);
}

Result<SetEmpOvertimeRateArgs> extract_set_emp_overtime_rate_args(const ipc::Request& request) {
    return ipc::extract_record_argument<SetEmpOvertimeRateArgs>(request, "args",
                                                                set_emp_overtime_rate_args_from_json);
}

}  // namespace hourloom::masterdata
