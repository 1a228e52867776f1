#include "masterdata/master_data_commands.hpp"

#include "ipc/arguments.hpp"
#include "masterdata/employees.hpp"
#include "masterdata/foods.hpp"
#include "masterdata/grades.hpp"
#include "masterdata/projects.hpp"

namespace hourloom::api {
namespace {

using ipc::CommandContext;
using ipc::Reply;
using ipc::Request;

Reply reply(const Status& status) {
    return status ? Reply::null() : Reply::failure(status.error());
}

// The two JSON arguments "id" and a second one, read in that order.
struct IdAnd {
    std::string id;
    std::string name;
    bool flag = false;
};

Result<IdAnd> id_and_name(const Request& request) {
    auto id = ipc::extract_text_argument(request, "id");
    if (!id) return std::move(id).take_error();
    auto name = ipc::extract_text_argument(request, "name");
    if (!name) return std::move(name).take_error();
    return IdAnd{std::move(*id), std::move(*name)};
}

Result<IdAnd> id_and_flag(const Request& request, std::string_view flag_key) {
    auto id = ipc::extract_text_argument(request, "id");
    if (!id) return std::move(id).take_error();
    auto flag = ipc::extract_flag_argument(request, flag_key);
    if (!flag) return std::move(flag).take_error();
    return IdAnd{std::move(*id), {}, *flag};
}

// Employees.

Reply handle_get_employees(CommandContext& context, const Request&) {
    return Reply::json(employee_list_to_json(get_employees(*context.state)));
}

Reply handle_get_employees_ex(CommandContext& context, const Request& request) {
    auto args = extract_list_args(request);
    if (!args) return Reply::failure(args.error());
    return Reply::json(employee_list_to_json(get_employees_ex(*context.state, *args)));
}

Reply handle_add_employee(CommandContext& context, const Request& request) {
    auto args = id_and_name(request);
    if (!args) return Reply::failure(args.error());
    return reply(add_employee(*context.state, std::move(args->id), std::move(args->name)));
}

Reply handle_delete_employee(CommandContext& context, const Request& request) {
    auto args = id_and_flag(request, "force");
    if (!args) return Reply::failure(args.error());
    delete_employee(*context.state, std::move(args->id), args->flag);
    return Reply::null();
}

Reply handle_delete_employee_checked(CommandContext& context, const Request& request) {
    auto args = id_and_flag(request, "force");
    if (!args) return Reply::failure(args.error());
    return reply(delete_employee_checked(*context.state, std::move(args->id), args->flag));
}

Reply handle_archive_employee(CommandContext& context, const Request& request) {
    auto args = id_and_flag(request, "archived");
    if (!args) return Reply::failure(args.error());
    return reply(archive_employee(*context.state, std::move(args->id), args->flag));
}

Reply handle_set_employee_grade(CommandContext& context, const Request& request) {
    auto args = extract_set_emp_grade_args(request);
    if (!args) return Reply::failure(args.error());
    return reply(set_employee_grade(*context.state, std::move(*args)));
}

Reply handle_set_employee_overtime_rate(CommandContext& context, const Request& request) {
    auto args = extract_set_emp_overtime_rate_args(request);
    if (!args) return Reply::failure(args.error());
    return reply(set_employee_overtime_rate(*context.state, std::move(*args)));
}

// Projects.

Reply handle_get_projects(CommandContext& context, const Request&) {
    return Reply::json(project_list_to_json(get_projects(*context.state)));
}

Reply handle_get_projects_ex(CommandContext& context, const Request& request) {
    auto args = extract_list_args(request);
    if (!args) return Reply::failure(args.error());
    return Reply::json(project_list_to_json(get_projects_ex(*context.state, *args)));
}

Reply handle_add_project(CommandContext& context, const Request& request) {
    auto args = id_and_name(request);
    if (!args) return Reply::failure(args.error());
    return reply(add_project(*context.state, std::move(args->id), std::move(args->name)));
}

Reply handle_delete_project(CommandContext& context, const Request& request) {
    auto args = id_and_flag(request, "force");
    if (!args) return Reply::failure(args.error());
    delete_project(*context.state, std::move(args->id), args->flag);
    return Reply::null();
}

Reply handle_delete_project_checked(CommandContext& context, const Request& request) {
    auto args = id_and_flag(request, "force");
    if (!args) return Reply::failure(args.error());
    return reply(delete_project_checked(*context.state, std::move(args->id), args->flag));
}

Reply handle_archive_project(CommandContext& context, const Request& request) {
    auto args = id_and_flag(request, "archived");
    if (!args) return Reply::failure(args.error());
    return reply(archive_project(*context.state, std::move(args->id), args->flag));
}

// Meal options.

Reply handle_get_foods(CommandContext& context, const Request&) {
    return Reply::json(food_list_to_json(get_foods(*context.state)));
}

Reply handle_add_food(CommandContext& context, const Request& request) {
    auto args = id_and_name(request);
    if (!args) return Reply::failure(args.error());
    return reply(add_food(*context.state, std::move(args->id), std::move(args->name)));
}

Reply handle_delete_food(CommandContext& context, const Request& request) {
    auto id = ipc::extract_text_argument(request, "id");
    if (!id) return Reply::failure(id.error());
    return reply(delete_food(*context.state, std::move(*id)));
}

// Pay grades.

Reply handle_get_grades(CommandContext& context, const Request&) {
    return Reply::json(grade_list_to_json(get_grades(*context.state)));
}

Reply handle_add_grade(CommandContext& context, const Request& request) {
    auto args = extract_add_grade_args(request);
    if (!args) return Reply::failure(args.error());
    return reply(add_grade(*context.state, std::move(*args)));
}

Reply handle_update_grade(CommandContext& context, const Request& request) {
    auto args = extract_update_grade_args(request);
    if (!args) return Reply::failure(args.error());
    return reply(update_grade(*context.state, std::move(*args)));
}

Reply handle_delete_grade(CommandContext& context, const Request& request) {
    auto id = ipc::extract_text_argument(request, "id");
    if (!id) return Reply::failure(id.error());
    return reply(delete_grade(*context.state, std::move(*id)));
}

}  // namespace

std::span<const ipc::CommandEntry> master_data_commands() {
    static constexpr ipc::CommandEntry entries[] = {
        {"get_employees", handle_get_employees},
        {"get_employees_ex", handle_get_employees_ex},
        {"add_employee", handle_add_employee},
        {"delete_employee", handle_delete_employee},
        {"delete_employee_checked", handle_delete_employee_checked},
        {"archive_employee", handle_archive_employee},
        {"get_projects", handle_get_projects},
        {"get_projects_ex", handle_get_projects_ex},
        {"add_project", handle_add_project},
        {"delete_project", handle_delete_project},
        {"delete_project_checked", handle_delete_project_checked},
        {"archive_project", handle_archive_project},
        {"get_foods", handle_get_foods},
        {"add_food", handle_add_food},
        {"delete_food", handle_delete_food},
        {"get_grades", handle_get_grades},
        {"add_grade", handle_add_grade},
        {"update_grade", handle_update_grade},
        {"delete_grade", handle_delete_grade},
        {"set_employee_grade", handle_set_employee_grade},
        {"set_employee_overtime_rate", handle_set_employee_overtime_rate},
    };
    return entries;
}

}  // namespace hourloom::api
