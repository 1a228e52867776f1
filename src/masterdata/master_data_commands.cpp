/*
 * Builds the table that maps each master-data command name to its handler, wrapped by the command
 * template with a reply writer and argument extractors. After the database state, the extractors
 * follow the handler's parameters in order: text and flag arguments by their key, and whole
 * records through their extract functions. Commands that answer nothing use null_reply, and
 * listing commands turn their vectors into JSON through the matching list writer.
 */
#include "masterdata/master_data_commands.hpp"

#include "ipc/command_adapter.hpp"
#include "masterdata/employees.hpp"
#include "masterdata/foods.hpp"
#include "masterdata/grades.hpp"
#include "masterdata/projects.hpp"

namespace hourloom::masterdata {

// The same table is returned on every call.
std::span<const ipc::CommandEntry> master_data_commands() {
    using ipc::command;
    using ipc::flag_argument;
    using ipc::null_reply;
    using ipc::text_argument;
    // Static storage, so the returned span outlives every call; a new command needs one more row
    // whose extractors match its handler's parameters in order.
    static constexpr ipc::CommandEntry entries[] = {
        {"get_employees", command<get_employees, employee_list_to_json>},
        {"get_employees_ex", command<get_employees_ex, employee_list_to_json, extract_list_args>},
        {"add_employee", command<add_employee, null_reply, text_argument<"id">, text_argument<"name">>},
        {"delete_employee", command<delete_employee, null_reply, text_argument<"id">, flag_argument<"force">>},
        {"delete_employee_checked",
         command<delete_employee_checked, null_reply, text_argument<"id">, flag_argument<"force">>},
        {"archive_employee",
         command<archive_employee, null_reply, text_argument<"id">, flag_argument<"archived">>},
        {"get_projects", command<get_projects, project_list_to_json>},
        {"get_projects_ex", command<get_projects_ex, project_list_to_json, extract_list_args>},
        {"add_project", command<add_project, null_reply, text_argument<"id">, text_argument<"name">>},
        {"delete_project", command<delete_project, null_reply, text_argument<"id">, flag_argument<"force">>},
        {"delete_project_checked",
         command<delete_project_checked, null_reply, text_argument<"id">, flag_argument<"force">>},
        {"archive_project",
         command<archive_project, null_reply, text_argument<"id">, flag_argument<"archived">>},
        {"get_foods", command<get_foods, food_list_to_json>},
        {"add_food", command<add_food, null_reply, text_argument<"id">, text_argument<"name">>},
        {"delete_food", command<delete_food, null_reply, text_argument<"id">>},
        {"get_grades", command<get_grades, grade_list_to_json>},
        {"add_grade", command<add_grade, null_reply, extract_add_grade_args>},
        {"update_grade", command<update_grade, null_reply, extract_update_grade_args>},
        {"delete_grade", command<delete_grade, null_reply, text_argument<"id">>},
        {"set_employee_grade", command<set_employee_grade, null_reply, extract_set_emp_grade_args>},
        {"set_employee_overtime_rate",
         command<set_employee_overtime_rate, null_reply, extract_set_emp_overtime_rate_args>},
    };
    // The array converts to a span over all its entries.
    return entries;
}

}  // namespace hourloom::masterdata
