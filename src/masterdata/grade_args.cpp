/*
 * Reads the argument records of the add and update grade commands from JSON with the same Field
 * pattern as the employee readers; each extract_* hands its reader to extract_record_argument
 * under the argument name "args".
 */
#include "masterdata/grade_args.hpp"

#include "ipc/arguments.hpp"

namespace hourloom::masterdata {

using ipc::Field;
using ipc::Json;
using ipc::Presence;

// The name field has no second name, so only "name" matches it. rate_overtime_eur_h is defaulted:
// when absent it keeps the record's value, but null fails as "invalid type: null, expected f64".
// In array form, ["A", 30] reads with the overtime rate left as it was.
Status add_grade_args_from_json(const Json& value, AddGradeArgs& out) {
    return ipc::read_record(
        value, "AddGradeArgs",
        {Field{"name", "", Presence::required, [&](const Json& v) { return ipc::read_string(v, out.name); }},
         Field{"rate_eur_h", "rateEurH", Presence::required,
               [&](const Json& v) { return ipc::read_f64(v, out.rate_eur_h); }},
         Field{"rate_overtime_eur_h", "rateOvertimeEurH", Presence::defaulted,
               [&](const Json& v) { return ipc::read_f64(v, out.rate_overtime_eur_h); }}});
}

// The same fields as AddGradeArgs with id in front, so in array form the id is element 0 and the
// name element 1.
Status update_grade_args_from_json(const Json& value, UpdateGradeArgs& out) {
    return ipc::read_record(
        value, "UpdateGradeArgs",
        {Field{"id", "", Presence::required, [&](const Json& v) { return ipc::read_string(v, out.id); }},
         Field{"name", "", Presence::required, [&](const Json& v) { return ipc::read_string(v, out.name); }},
         Field{"rate_eur_h", "rateEurH", Presence::required,
               [&](const Json& v) { return ipc::read_f64(v, out.rate_eur_h); }},
         Field{"rate_overtime_eur_h", "rateOvertimeEurH", Presence::defaulted,
               [&](const Json& v) { return ipc::read_f64(v, out.rate_overtime_eur_h); }}});
}

Result<AddGradeArgs> extract_add_grade_args(const ipc::Request& request) {
    return ipc::extract_record_argument<AddGradeArgs>(request, "args", add_grade_args_from_json);
}

Result<UpdateGradeArgs> extract_update_grade_args(const ipc::Request& request) {
    return ipc::extract_record_argument<UpdateGradeArgs>(request, "args", update_grade_args_from_json);
}

}  // namespace hourloom::masterdata
