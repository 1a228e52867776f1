#include "masterdata/records.hpp"

namespace hourloom::masterdata {
namespace {

// A key column: only INTEGER values, given as decimal text.
std::optional<std::string> read_key(db::Statement& row, int index) {
    auto key = db::column_integer(row, index);
    if (!key) return std::nullopt;
    return std::to_string(*key);
}

// An optional key column: NULL or INTEGER.
std::optional<std::optional<std::string>> read_optional_key(db::Statement& row, int index) {
    auto key = db::column_optional_integer(row, index);
    if (!key) return std::nullopt;
    if (!*key) return std::optional<std::string>();
    return std::optional<std::string>(std::to_string(**key));
}

std::optional<std::string> read_name(db::Statement& row, int index) {
    auto name = db::column_text(row, index);
    if (!name) return std::nullopt;
    return std::move(name).value();
}

std::optional<bool> read_flag(db::Statement& row, int index) {
    auto flag = db::column_integer(row, index);
    if (!flag) return std::nullopt;
    return *flag != 0;
}

std::optional<double> read_rate(db::Statement& row, int index) {
    auto rate = db::column_real(row, index);
    if (!rate) return std::nullopt;
    return *rate;
}

// NULL reads as 0.
std::optional<double> read_optional_rate(db::Statement& row, int index) {
    auto rate = db::column_optional_real(row, index);
    if (!rate) return std::nullopt;
    return rate->value_or(0.0);
}

}  // namespace

void employee_to_json(ipc::JsonWriter& out, const Employee& employee) {
    out.begin_object()
        .member("id", employee.id)
        .member("name", employee.name)
        .member("grade_id", employee.grade_id)
        .member("is_archived", employee.is_archived)
        .member("overtime_rate_eur_h", employee.overtime_rate_eur_h)
        .end_object();
}

void project_to_json(ipc::JsonWriter& out, const Project& project) {
    out.begin_object()
        .member("id", project.id)
        .member("name", project.name)
        .member("is_archived", project.is_archived)
        .end_object();
}

void food_to_json(ipc::JsonWriter& out, const Food& food) {
    out.begin_object().member("id", food.id).member("name", food.name).end_object();
}

void grade_to_json(ipc::JsonWriter& out, const Grade& grade) {
    out.begin_object()
        .member("id", grade.id)
        .member("name", grade.name)
        .member("rate_eur_h", grade.rate_eur_h)
        .member("rate_overtime_eur_h", grade.rate_overtime_eur_h)
        .end_object();
}

std::string employee_list_to_json(const std::vector<Employee>& list) {
    return ipc::list_to_json(list, employee_to_json);
}
std::string project_list_to_json(const std::vector<Project>& list) {
    return ipc::list_to_json(list, project_to_json);
}
std::string food_list_to_json(const std::vector<Food>& list) {
    return ipc::list_to_json(list, food_to_json);
}
std::string grade_list_to_json(const std::vector<Grade>& list) {
    return ipc::list_to_json(list, grade_to_json);
}

std::optional<Employee> employee_from_row(db::Statement& row) {
    auto id = read_key(row, 0);
    if (!id) return std::nullopt;
    auto name = read_name(row, 1);
    if (!name) return std::nullopt;
    auto grade_id = read_optional_key(row, 2);
    if (!grade_id) return std::nullopt;
    auto is_archived = read_flag(row, 3);
    if (!is_archived) return std::nullopt;
    auto overtime = read_optional_rate(row, 4);
    if (!overtime) return std::nullopt;
    return Employee{std::move(*id), std::move(*name), std::move(*grade_id), *is_archived, *overtime};
}

std::optional<Project> project_from_row(db::Statement& row) {
    auto id = read_key(row, 0);
    if (!id) return std::nullopt;
    auto name = read_name(row, 1);
    if (!name) return std::nullopt;
    auto is_archived = read_flag(row, 2);
    if (!is_archived) return std::nullopt;
    return Project{std::move(*id), std::move(*name), *is_archived};
}

std::optional<Food> food_from_row(db::Statement& row) {
    auto id = read_key(row, 0);
    if (!id) return std::nullopt;
    auto name = read_name(row, 1);
    if (!name) return std::nullopt;
    return Food{std::move(*id), std::move(*name)};
}

std::optional<Grade> grade_from_row(db::Statement& row) {
    auto id = read_key(row, 0);
    if (!id) return std::nullopt;
    auto name = read_name(row, 1);
    if (!name) return std::nullopt;
    auto rate = read_rate(row, 2);
    if (!rate) return std::nullopt;
    auto overtime = read_optional_rate(row, 3);
    if (!overtime) return std::nullopt;
    return Grade{std::move(*id), std::move(*name), *rate, *overtime};
}

}  // namespace hourloom::masterdata
