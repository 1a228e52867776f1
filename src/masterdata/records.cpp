/*
 * Turns master-data records into JSON objects and reads them from result rows. Each writer emits a
 * record's members under their field names, the list functions pass a vector to ipc::list_to_json
 * with the matching writer, and each reader takes its columns in the order its list query selects
 * them.
 */
#include "masterdata/records.hpp"

namespace hourloom::masterdata {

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

Status read_employee(db::Statement& row, Employee& out) {
    return db::read_columns(row, {db::KeyColumn{&out.id}, &out.name, db::OptionalKeyColumn{&out.grade_id}, &out.is_archived,
                                  db::RealOrZero{&out.overtime_rate_eur_h}});
}

Status read_project(db::Statement& row, Project& out) {
    // Both project list queries select these three columns in this order, so the active and full
    // listings share this reader.
    return db::read_columns(row, {db::KeyColumn{&out.id}, &out.name, &out.is_archived});
}

Status read_food(db::Statement& row, Food& out) { return db::read_columns(row, {db::KeyColumn{&out.id}, &out.name}); }

// Reads the four columns in the order all_grades selects them; a row this fails on is left out of
// the grade list by list_rows.
Status read_grade(db::Statement& row, Grade& out) {
    return db::read_columns(row,
                            {db::KeyColumn{&out.id}, &out.name, &out.rate_eur_h, db::RealOrZero{&out.rate_overtime_eur_h}});
}

}  // namespace hourloom::masterdata
