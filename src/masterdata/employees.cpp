/*
 * Carries out the employee commands on the shared connection: each public command takes
 * state.conn_lock, then lists, inserts, updates or deletes through the db helpers and turns
 * failures into German error texts for the page. Listing goes through list_rows with one of two
 * queries and read_employee; deletion goes through checked_delete with employee_delete's
 * statements. list_active_employees takes no lock, so get_employees and get_employees_ex lock
 * before calling it.
 */
#include "masterdata/employees.hpp"

#include <mutex>

#include "base/text.hpp"
#include "masterdata/checked_delete.hpp"
#include "masterdata/list_rows.hpp"

namespace hourloom::masterdata {
namespace {

// Only rows with is_archived=0; the same columns as all_employees, so read_employee serves both
// queries.
constexpr ListQuery active_employees{
    "employees",
    "SELECT id, name, grade_id, is_archived, overtime_rate_eur_h\n"
    "         FROM employees\n"
    "         WHERE is_archived=0\n"
    "         ORDER BY name ASC",
    "prepare employees failed: ", "query_map employees failed: "};

constexpr ListQuery all_employees{
    "employees",
    "SELECT id, name, grade_id, is_archived, overtime_rate_eur_h\n"
    "         FROM employees\n"
    "         ORDER BY name ASC",
    "prepare employees(all) failed: ", "query_map employees(all) failed: "};

// For 3 entries the page reads "Es gibt 3 Zeiteinträge.", sent only when entries exist and
// deletion is not forced.
std::string employee_refusal(std::int64_t entries) {
    return "Mitarbeiter kann nicht gelöscht werden: Es gibt " + std::to_string(entries) +
           " Zeiteinträge.\nTipp: Mitarbeiter archivieren.";
}

// The count and entry deletion bind the id text as given; the row deletion binds the parsed
// integer.
constexpr CheckedDelete employee_delete{
    "SELECT COUNT(*) FROM timesheet_entries WHERE employee_id = ?1",
    "DELETE FROM timesheet_entries WHERE employee_id = ?1",
    "DELETE FROM employees WHERE id = ?1",
    "Ungültige Mitarbeiter-ID",
    employee_refusal};

Error update_failed(const Error& error) {
    return make_error("UPDATE employees fehlgeschlagen: " + error.text);
}

}  // namespace

std::vector<Employee> list_active_employees(db::Connection& conn) {
    return list_rows<Employee>(conn, active_employees, read_employee);
}

std::vector<Employee> get_employees(db::DbState& state) {
    std::lock_guard lock(state.conn_lock);
    return list_active_employees(state.conn);
}

std::vector<Employee> get_employees_ex(db::DbState& state, const ListArgs& args) {
    std::lock_guard lock(state.conn_lock);
    // Without include_archived the same active-only listing as get_employees is returned.
    if (!args.include_archived) return list_active_employees(state.conn);
    return list_rows<Employee>(state.conn, all_employees, read_employee);
}

// The id argument is ignored; the name passes through trim_white_space before it is bound.
Status add_employee(db::DbState& state, const std::string& /*id: the database assigns the key*/,
                    const std::string& name) {
    std::lock_guard lock(state.conn_lock);
    auto inserted = db::execute_statement(state.conn, "INSERT INTO employees (name) VALUES (?1)",
                                          {db::text(trim_white_space(name))});
    if (!inserted) {
        return make_error("Mitarbeiter konnte nicht hinzugefügt werden: " + inserted.error());
    }
    return {};
}

Status archive_employee(db::DbState& state, const std::string& id, bool archived) {
    std::lock_guard lock(state.conn_lock);
    auto key = parse_id(id);
    if (!key) return make_error("Ungültige Mitarbeiter-ID");
    // The flag is stored as 1 or 0 in is_archived.
    auto updated = db::execute_statement(state.conn, "UPDATE employees SET is_archived=?1 WHERE id=?2",
                                         {db::integer(archived ? 1 : 0), db::integer(*key)});
    if (!updated) {
        return make_error("Archivieren fehlgeschlagen: " + updated.error());
    }
    return {};
}

Status set_employee_overtime_rate(db::DbState& state, const SetEmpOvertimeRateArgs& args) {
    // Checked before locking; zero is allowed, only a value below it is refused.
    if (args.overtime_rate_eur_h < 0) return make_error("Überstunden-Satz darf nicht negativ sein.");
    std::lock_guard lock(state.conn_lock);
    auto key = parse_id(args.employee_id);
    if (!key) return make_error("employee_id ungültig");
    auto updated = db::execute_statement(state.conn,
                                         "UPDATE employees SET overtime_rate_eur_h=?1 WHERE id=?2",
                                         {db::real(args.overtime_rate_eur_h), db::integer(*key)});
    if (!updated) return update_failed(std::move(updated).take_error());
    return {};
}

// The employee id is parsed before locking, so an id that is not a number fails without waiting
// for the lock.
Status set_employee_grade(db::DbState& state, const SetEmpGradeArgs& args) {
    auto employee = parse_id(args.employee_id);
    if (!employee) return make_error("employee_id ungültig");
    std::lock_guard lock(state.conn_lock);
    db::Value grade = db::Null{};
    // An absent, null or empty grade_id binds NULL and clears the grade; "7" binds 7.
    if (args.grade_id && !args.grade_id->empty()) {
        auto key = parse_id(*args.grade_id);
        if (!key) return make_error("grade_id ungültig");
        grade = db::integer(*key);
    }
    // A grade that does not exist is refused by the foreign key.
    auto updated = db::execute_statement(state.conn, "UPDATE employees SET grade_id = ?1 WHERE id = ?2",
                                         {grade, db::integer(*employee)});
    if (!updated) return update_failed(std::move(updated).take_error());
    return {};
}

Status delete_employee_checked(db::DbState& state, const std::string& id, bool force) {
    // The lock spans counting and deleting, so no other command holding it can change the entries
    // in between.
    std::lock_guard lock(state.conn_lock);
    return checked_delete(state.conn, employee_delete, id, force);
}

// Failures, refusals included, are not reported to the caller.
void delete_employee(db::DbState& state, const std::string& id, bool force) {
    (void)delete_employee_checked(state, id, force);
}

}  // namespace hourloom::masterdata
