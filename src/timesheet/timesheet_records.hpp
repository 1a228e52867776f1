#pragma once
// One employee's week as it travels between the timesheet page and the native side.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "ipc/json_writer.hpp"
#include "ipc/record_reader.hpp"
#include "ipc/request.hpp"

namespace hourloom::timesheet {

// One row of a day: project, total hours (overtime included) and the overtime part.
struct RowInput {
    std::optional<std::string> project_id;
    double hours = 0;
    double overtime = 0;
};

// One day: its meal choice and its rows; a row's position in `rows` is its row index.
struct DayInput {
    std::string date;
    std::optional<std::string> food_id;
    std::vector<RowInput> rows;
};

struct SaveTimesheetPayload {
    std::string employee_id;
    std::string week;  // read, never used
    std::vector<DayInput> days;
};

struct GetTimesheetArgs {
    std::string employee_id;
    std::vector<std::string> dates;
};

Status row_input_from_json(const ipc::Json& value, RowInput& out);
Status row_input_list_from_json(const ipc::Json& value, std::vector<RowInput>& out);
Status day_input_from_json(const ipc::Json& value, DayInput& out);
Status day_input_list_from_json(const ipc::Json& value, std::vector<DayInput>& out);
Status save_timesheet_payload_from_json(const ipc::Json& value, SaveTimesheetPayload& out);
Status get_timesheet_args_from_json(const ipc::Json& value, GetTimesheetArgs& out);

Result<SaveTimesheetPayload> extract_save_timesheet_payload(const ipc::Request& request);
Result<GetTimesheetArgs> extract_get_timesheet_args(const ipc::Request& request);

void row_input_to_json(ipc::JsonWriter& writer, const RowInput& row);
void day_input_to_json(ipc::JsonWriter& writer, const DayInput& day);
std::string day_input_list_to_json(const std::vector<DayInput>& days);

}  // namespace hourloom::timesheet
