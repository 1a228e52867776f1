#include "masterdata/grades.hpp"

#include <mutex>
#include <string_view>

#include "base/log.hpp"
#include "base/text.hpp"
#include "masterdata/list_rows.hpp"

namespace hourloom::masterdata {
namespace {

constexpr ListQuery all_grades{
    "grades", "SELECT id, name, rate_eur_h, rate_overtime_eur_h FROM grades ORDER BY name ASC",
    "prepare grades failed: ", "query_map grades failed: "};

// Negative rates are refused with a log record only; the page checks them before sending.
bool rejects_negative_rates(std::string_view command, double rate, double overtime_rate) {
    if (rate >= 0 && overtime_rate >= 0) return false;
    log::record(log::Level::warn, log::target_api,
                [&] { return std::string(command) + " rejected: negative rates"; });
    return true;
}

constexpr std::string_view delete_refused = "Lohnstufe konnte nicht gelöscht werden: ";

// Saved time entries keep the grade they were costed with; the foreign key then refuses the deletion.
constexpr std::string_view grade_in_saved_entries =
    "Sie ist in gespeicherten Zeiteinträgen festgeschrieben. "
    "Die Lohnstufe und ihre Zuordnung zu den Mitarbeitern bleiben erhalten.";

Error delete_failed(std::string_view why) { return make_error(std::string(delete_refused) + std::string(why)); }

// Clears the grade from its employees and deletes it, both or neither.
Status clear_and_delete_grade(db::Connection& conn, std::int64_t id) {
    auto transaction = db::Transaction::begin(conn);
    if (!transaction) return delete_failed(transaction.error());
    if (auto cleared = db::execute_statement(conn, "UPDATE employees SET grade_id = NULL WHERE grade_id = ?1",
                                             {db::integer(id)});
        !cleared) {
        return delete_failed(cleared.error());
    }
    // Fails through the foreign key while a saved entry still names the grade.
    if (auto deleted = db::execute_statement(conn, "DELETE FROM grades WHERE id = ?1", {db::integer(id)});
        !deleted) {
        const bool named_by_entries = deleted.failure().code == db::foreign_key_refused;
        return delete_failed(named_by_entries ? grade_in_saved_entries : std::string_view(deleted.error()));
    }
    if (auto committed = transaction->commit(); !committed) return delete_failed(committed.error());
    return {};
}

}  // namespace

std::vector<Grade> get_grades(db::DbState& state) {
    std::lock_guard lock(state.conn_lock);
    return list_rows<Grade>(state.conn, all_grades, read_grade);
}

Status add_grade(db::DbState& state, const AddGradeArgs& args) {
    if (rejects_negative_rates("add_grade", args.rate_eur_h, args.rate_overtime_eur_h)) return {};
    std::lock_guard lock(state.conn_lock);
    auto inserted = db::execute_statement(
        state.conn, "INSERT INTO grades (name, rate_eur_h, rate_overtime_eur_h) VALUES (?1, ?2, ?3)",
        {db::text(trim_white_space(args.name)), db::real(args.rate_eur_h),
         db::real(args.rate_overtime_eur_h)});
    if (!inserted) return make_error("Lohnstufe konnte nicht hinzugefügt werden: " + inserted.error());
    return {};
}

Status update_grade(db::DbState& state, const UpdateGradeArgs& args) {
    if (rejects_negative_rates("update_grade", args.rate_eur_h, args.rate_overtime_eur_h)) return {};
    // An id that is not a number names no grade: nothing to change.
    auto key = parse_id(args.id);
    if (!key) return {};
    std::lock_guard lock(state.conn_lock);
    // All three columns are overwritten: a missing overtime rate stores 0.
    auto updated = db::execute_statement(state.conn,
                                         "UPDATE grades\n"
                                         "SET name = ?1, rate_eur_h = ?2, rate_overtime_eur_h = ?3\n"
                                         "WHERE id = ?4",
                                         {db::text(trim_white_space(args.name)), db::real(args.rate_eur_h),
                                          db::real(args.rate_overtime_eur_h), db::integer(*key)});
    if (!updated) return make_error("Lohnstufe konnte nicht geändert werden: " + updated.error());
    return {};
}

Status delete_grade(db::DbState& state, const std::string& id) {
    auto key = parse_id(id);
    if (!key) return {};
    std::lock_guard lock(state.conn_lock);
    return clear_and_delete_grade(state.conn, *key);
}

}  // namespace hourloom::masterdata
