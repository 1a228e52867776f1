/*
 * Reads the save and load requests of the timesheet page from JSON and writes loaded days back
 * out. Readers nest: the payload reads its days, each day reads its rows and each row reads its
 * fields, all through ipc::read_record under a record name, while lists go through ipc::read_list.
 * The writers use the same field names as the readers, so a loaded day has the shape the page
 * sends back when saving.
 */
#include "timesheet/timesheet_records.hpp"

#include "ipc/arguments.hpp"

namespace hourloom::timesheet {

using ipc::Field;
using ipc::Json;
using ipc::Presence;

// project_id may be missing, and hours and overtime are required. Their ranges are checked only
// when saving, by check_day_rows.
Status row_input_from_json(const Json& value, RowInput& out) {
    return ipc::read_record(
        value, "RowInput",
        {Field{"project_id", {}, Presence::optional, [&](const Json& v) { return ipc::read_optional_string(v, out.project_id); }},
         Field{"hours", {}, Presence::required, [&](const Json& v) { return ipc::read_f64(v, out.hours); }},
         Field{"overtime", {}, Presence::required, [&](const Json& v) { return ipc::read_f64(v, out.overtime); }}});
}

Status row_input_list_from_json(const Json& value, std::vector<RowInput>& out) {
    return ipc::read_list(value, out, row_input_from_json);
}

// date and rows are required, and food_id is optional; the date text is not checked here.
Status day_input_from_json(const Json& value, DayInput& out) {
    return ipc::read_record(
        value, "DayInput",
        {Field{"date", {}, Presence::required, [&](const Json& v) { return ipc::read_string(v, out.date); }},
         Field{"food_id", {}, Presence::optional, [&](const Json& v) { return ipc::read_optional_string(v, out.food_id); }},
         Field{"rows", {}, Presence::required, [&](const Json& v) { return row_input_list_from_json(v, out.rows); }}});
}

Status day_input_list_from_json(const Json& value, std::vector<DayInput>& out) {
    return ipc::read_list(value, out, day_input_from_json);
}

// The save request must carry week as a string, even though saving never reads it.
Status save_timesheet_payload_from_json(const Json& value, SaveTimesheetPayload& out) {
    return ipc::read_record(
        value, "SaveTimesheetPayload",
        {Field{"employee_id", {}, Presence::required, [&](const Json& v) { return ipc::read_string(v, out.employee_id); }},
         Field{"week", {}, Presence::required, [&](const Json& v) { return ipc::read_string(v, out.week); }},
         Field{"days", {}, Presence::required, [&](const Json& v) { return day_input_list_from_json(v, out.days); }}});
}

// employee_id is also accepted as employeeId. dates must be a list of strings, kept in order and
// with repeats, which get_timesheet relies on to answer in request order.
Status get_timesheet_args_from_json(const Json& value, GetTimesheetArgs& out) {
    return ipc::read_record(
        value, "GetTimesheetArgs",
        {Field{"employee_id", "employeeId", Presence::required,
               [&](const Json& v) { return ipc::read_string(v, out.employee_id); }},
         Field{"dates", {}, Presence::required, [&](const Json& v) {
                   return ipc::read_list(v, out.dates,
                                         [](const Json& e, std::string& s) { return ipc::read_string(e, s); });
               }}});
}

// Saving reads the argument named "payload", while every other command reads "args".
Result<SaveTimesheetPayload> extract_save_timesheet_payload(const ipc::Request& request) {
    return ipc::extract_record_argument<SaveTimesheetPayload>(request, "payload",
                                                              save_timesheet_payload_from_json);
}

Result<GetTimesheetArgs> extract_get_timesheet_args(const ipc::Request& request) {
    return ipc::extract_record_argument<GetTimesheetArgs>(request, "args", get_timesheet_args_from_json);
}

void row_input_to_json(ipc::JsonWriter& writer, const RowInput& row) {
    writer.begin_object()
        .member("project_id", row.project_id)
        .member("hours", row.hours)
        .member("overtime", row.overtime)
        .end_object();
}

// The rows key is written by hand and each row goes inside the open array, so the day object
// closes only after its last row.
void day_input_to_json(ipc::JsonWriter& writer, const DayInput& day) {
    writer.begin_object().member("date", day.date).member("food_id", day.food_id).key("rows").begin_array();
    for (const RowInput& row : day.rows) row_input_to_json(writer, row);
    writer.end_array().end_object();
}

std::string day_input_list_to_json(const std::vector<DayInput>& days) {
    return ipc::list_to_json(days, day_input_to_json);
}

}  // namespace hourloom::timesheet
