#pragma once
// The project commands.
#include <string>
#include <vector>

#include "db/db_state.hpp"
#include "masterdata/list_args.hpp"
#include "masterdata/records.hpp"

namespace hourloom::masterdata {

// The active projects by name; the connection lock must be held.
std::vector<Project> list_active_projects(db::Connection& conn);

std::vector<Project> get_projects(db::DbState& state);
std::vector<Project> get_projects_ex(db::DbState& state, const ListArgs& args);
Status add_project(db::DbState& state, const std::string& id, const std::string& name);
Status archive_project(db::DbState& state, const std::string& id, bool archived);
Status delete_project_checked(db::DbState& state, const std::string& id, bool force);
// The checked deletion with its outcome dropped.
void delete_project(db::DbState& state, const std::string& id, bool force);

}  // namespace hourloom::masterdata
