#include "masterdata/employee_args.hpp"

#include "ipc/arguments.hpp"

namespace hourloom::masterdata {

using ipc::Field;
using ipc::Json;
using ipc::Presence;

Status set_emp_grade_args_from_json(const Json& value, SetEmpGradeArgs& out) {
    SetEmpGradeArgs args;
    auto status = ipc::read_record(
        value, "SetEmpGradeArgs",
        {Field{"employee_id", "employeeId", Presence::required,
               [&](const Json& v) { return ipc::read_string(v, args.employee_id); }},
         Field{"grade_id", "gradeId", Presence::optional,
               [&](const Json& v) { return ipc::read_optional_string(v, args.grade_id); }}});
    if (status) out = std::move(args);
    return status;
}

Status set_emp_overtime_rate_args_from_json(const Json& value, SetEmpOvertimeRateArgs& out) {
    SetEmpOvertimeRateArgs args;
    auto status = ipc::read_record(
        value, "SetEmpOvertimeRateArgs",
        {Field{"employee_id", "employeeId", Presence::required,
               [&](const Json& v) { return ipc::read_string(v, args.employee_id); }},
         Field{"overtime_rate_eur_h", "overtimeRateEurH", Presence::required,
               [&](const Json& v) { return ipc::read_f64(v, args.overtime_rate_eur_h); }}});
    if (status) out = std::move(args);
    return status;
}

Result<SetEmpGradeArgs> extract_set_emp_grade_args(const ipc::Request& request) {
    return ipc::extract_record_argument<SetEmpGradeArgs>(request, "args", set_emp_grade_args_from_json);
}

Result<SetEmpOvertimeRateArgs> extract_set_emp_overtime_rate_args(const ipc::Request& request) {
    return ipc::extract_record_argument<SetEmpOvertimeRateArgs>(request, "args",
                                                                set_emp_overtime_rate_args_from_json);
}

}  // namespace hourloom::masterdata
