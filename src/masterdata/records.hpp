#pragma once
// The four master-data records as the listing commands answer them: one record per table row,
// written as JSON objects with their members in field order.
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "ipc/json_writer.hpp"

namespace hourloom::masterdata {

struct Employee {
    std::string id;
    std::string name;
    std::optional<std::string> grade_id;  // absent: no pay grade
    bool is_archived = false;
    double overtime_rate_eur_h = 0;
};

struct Project {
    std::string id;
    std::string name;
    bool is_archived = false;
};

// A meal option.
struct Food {
    std::string id;
    std::string name;
};

// A pay grade.
struct Grade {
    std::string id;
    std::string name;
    double rate_eur_h = 0;
    double rate_overtime_eur_h = 0;
};

void employee_to_json(ipc::JsonWriter& out, const Employee& employee);
void project_to_json(ipc::JsonWriter& out, const Project& project);
void food_to_json(ipc::JsonWriter& out, const Food& food);
void grade_to_json(ipc::JsonWriter& out, const Grade& grade);

std::string employee_list_to_json(const std::vector<Employee>& list);
std::string project_list_to_json(const std::vector<Project>& list);
std::string food_list_to_json(const std::vector<Food>& list);
std::string grade_list_to_json(const std::vector<Grade>& list);

// One result row (columns in field order) into a record: keys are INTEGER ids given as decimal
// text, flags INTEGER, a NULL overtime rate reads as 0.
Status read_employee(db::Statement& row, Employee& out);
Status read_project(db::Statement& row, Project& out);
Status read_food(db::Statement& row, Food& out);
Status read_grade(db::Statement& row, Grade& out);

}  // namespace hourloom::masterdata
