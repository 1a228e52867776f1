#pragma once
// The employee commands.
#include <string>
#include <vector>

#include "db/db_state.hpp"
#include "masterdata/employee_args.hpp"
#include "masterdata/list_args.hpp"
#include "masterdata/records.hpp"

namespace hourloom::masterdata {

// The active employees by name; the connection lock must be held.
std::vector<Employee> list_active_employees(db::Connection& conn);

std::vector<Employee> get_employees(db::DbState& state);
std::vector<Employee> get_employees_ex(db::DbState& state, const ListArgs& args);
Status add_employee(db::DbState& state, const std::string& id, const std::string& name);
Status archive_employee(db::DbState& state, const std::string& id, bool archived);
Status set_employee_grade(db::DbState& state, const SetEmpGradeArgs& args);
Status set_employee_overtime_rate(db::DbState& state, const SetEmpOvertimeRateArgs& args);
Status delete_employee_checked(db::DbState& state, const std::string& id, bool force);
// The checked deletion with its outcome dropped.
void delete_employee(db::DbState& state, const std::string& id, bool force);

}  // namespace hourloom::masterdata
