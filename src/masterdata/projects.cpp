/*
 * Project commands over the shared connection: listing active or all projects, adding by name,
 * archiving, and deletion guarded by the project's time entries. Each public command takes the
 * connection lock before it uses the database; list_active_projects leaves locking to its caller
 * so it can be used where the lock is already held. Deletion runs checked_delete with the
 * statements and refusal texts of project_delete, and delete_project drops that outcome.
 */
#include "masterdata/projects.hpp"

#include <mutex>

#include "base/log.hpp"
#include "base/text.hpp"
#include "masterdata/checked_delete.hpp"
#include "masterdata/list_rows.hpp"

namespace hourloom::masterdata {
namespace {

// Archived projects are left out, and rows come back sorted by name.
constexpr ListQuery active_projects{
    "projects", "SELECT id, name, is_archived FROM projects WHERE is_archived=0 ORDER BY name ASC",
    "prepare projects failed: ", "query_map projects failed: "};

constexpr ListQuery all_projects{"projects",
                                 "SELECT id, name, is_archived FROM projects ORDER BY name ASC",
                                 "prepare projects(all) failed: ",
                                 "query_map projects(all) failed: "};

// Refusal text naming how many time entries use the project, e.g. 3 gives "Es wird in 3
// Zeiteinträgen verwendet." followed by the hint to archive instead.
std::string project_refusal(std::int64_t entries) {
    return "Projekt kann nicht gelöscht werden: Es wird in " + std::to_string(entries) +
           " Zeiteinträgen verwendet.\nTipp: Projekt archivieren.";
}

// Each of the three statements binds the project key as ?1; checked_delete decides which of them
// run.
constexpr CheckedDelete project_delete{
    "SELECT COUNT(*) FROM timesheet_entries WHERE project_id = ?1",
    "DELETE FROM timesheet_entries WHERE project_id = ?1",
    "DELETE FROM projects WHERE id = ?1",
    "Ungültige Projekt-ID",
    project_refusal};

}  // namespace

std::vector<Project> list_active_projects(db::Connection& conn) {
    return list_rows<Project>(conn, active_projects, read_project);
}

std::vector<Project> get_projects(db::DbState& state) {
    std::lock_guard lock(state.conn_lock);
    return list_active_projects(state.conn);
}

std::vector<Project> get_projects_ex(db::DbState& state, const ListArgs& args) {
    std::lock_guard lock(state.conn_lock);
    // Without include_archived this is the same list that get_projects answers.
    if (!args.include_archived) return list_active_projects(state.conn);
    return list_rows<Project>(state.conn, all_projects, read_project);
}

Status add_project(db::DbState& state, const std::string& /*id: the database assigns the key*/,
                   const std::string& name) {
    std::lock_guard lock(state.conn_lock);
    // Surrounding white space is trimmed from the name before it is stored.
    auto inserted = db::execute_statement(state.conn, "INSERT INTO projects (name) VALUES (?1)",
                                          {db::text(trim_white_space(name))});
    if (!inserted) {
        const std::string& error = inserted.error();
        log::record(log::Level::warn, log::target_api, [&] { return "add_project failed: " + error; });
        // Answered, not only logged: the page must not empty its input for a name never stored.
        return make_error("Projekt konnte nicht hinzugefügt werden: " + error);
    }
    return {};
}

Status archive_project(db::DbState& state, const std::string& id, bool archived) {
    std::lock_guard lock(state.conn_lock);
    auto key = parse_id(id);
    // An unreadable id is answered with an error rather than ignored.
    if (!key) return make_error("Ungültige Projekt-ID");
    auto updated = db::execute_statement(state.conn, "UPDATE projects SET is_archived=?1 WHERE id=?2",
                                         {db::integer(archived ? 1 : 0), db::integer(*key)});
    if (!updated) {
        return make_error("Archivieren fehlgeschlagen: " + updated.error());
    }
    return {};
}

Status delete_project_checked(db::DbState& state, const std::string& id, bool force) {
    std::lock_guard lock(state.conn_lock);
    return checked_delete(state.conn, project_delete, id, force);
}

void delete_project(db::DbState& state, const std::string& id, bool force) {
    (void)delete_project_checked(state, id, force);
}

}  // namespace hourloom::masterdata
