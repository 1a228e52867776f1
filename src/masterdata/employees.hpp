#pragma once
// The employee commands.
#include <string>
#include <vector>

#include "db/db_state.hpp"
#include "masterdata/employee_args.hpp"
#include "masterdata/list_args.hpp"
#include "masterdata/records.hpp"

namespace hourloom::api {

// The active employees by name; the connection lock must be held.
std::vector<Employee> list_active_employees(db::Connection& conn);

std::vector<Employee> get_employees(DbState& state);
std::vector<Employee> get_employees_ex(DbState& state, const ListArgs& args);
Status add_employee(DbState& state, const std::string& id, const std::string& name);
Status archive_employee(DbState& state, const std::string& id, bool archived);
Status set_employee_grade(DbState& state, const SetEmpGradeArgs& args);
Status set_employee_overtime_rate(DbState& state, const SetEmpOvertimeRateArgs& args);
Status delete_employee_checked(DbState& state, const std::string& id, bool force);
// The checked deletion with its outcome dropped.
void delete_employee(DbState& state, const std::string& id, bool force);

}  // namespace hourloom::api
