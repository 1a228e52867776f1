#pragma once
// The project commands.
#include <string>
#include <vector>

#include "db/db_state.hpp"
#include "masterdata/list_args.hpp"
#include "masterdata/records.hpp"

namespace hourloom::api {

// The active projects by name; the connection lock must be held.
std::vector<Project> list_active_projects(db::Connection& conn);

std::vector<Project> get_projects(DbState& state);
std::vector<Project> get_projects_ex(DbState& state, const ListArgs& args);
Status add_project(DbState& state, const std::string& id, const std::string& name);
Status archive_project(DbState& state, const std::string& id, bool archived);
Status delete_project_checked(DbState& state, const std::string& id, bool force);
// The checked deletion with its outcome dropped.
void delete_project(DbState& state, const std::string& id, bool force);

}  // namespace hourloom::api
