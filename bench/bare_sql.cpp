/*
 * Runs the timesheet commands' SQL directly through the SQLite C interface to give the benchmark
 * its yardsticks. The one-shot helpers prepare a statement into an owning Stmt, bind text or
 * integers, step it to the end and fold every result column into BareResult's row count and
 * checksum, stopping at the first error message. bare_save_week replays each statement of a save
 * inside one deferred transaction and prepares every statement anew. SaveFloor prepares its four
 * statements once at construction and reuses them for each save by stepping and resetting. It
 * looks the employee's rates up once per save and writes rows whose frozen values are computed in
 * C++.
 */
#include "bare_sql.hpp"

#include <algorithm>
#include <optional>

#include "timesheet/timesheet_sql.hpp"

namespace hourloom::bench {
namespace {

namespace sql = timesheet::sql;

// Owns one prepared statement and finalizes it when it leaves scope, so every early return in the
// helpers below releases it. Finalizing a null handle is a no-op in SQLite, so a failed prepare
// needs no special case.
struct Stmt {
    sqlite3_stmt* handle = nullptr;
    ~Stmt() { sqlite3_finalize(handle); }
};

// Compiles the text using its explicit byte length, so the view need not end in a null byte. On
// failure the connection's message goes to result.error and the caller must stop; the Stmt still
// finalizes whatever handle was left.
bool prepare(sqlite3* db, std::string_view text, Stmt& stmt, BareResult& result) {
    if (sqlite3_prepare_v3(db, text.data(), static_cast<int>(text.size()), 0, &stmt.handle, nullptr) != SQLITE_OK) {
        result.error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes at bind time, so temporaries such as an empty
// string or an id built just before the bind may be destroyed before the statement steps.
void bind_text(Stmt& stmt, int position, std::string_view text) {
    sqlite3_bind_text64(stmt.handle, position, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Touches every column of the current row so the read cost is really paid. A text column adds its
// byte count plus its first byte: a 5-byte value starting with 'A' adds 5 + 65 = 70. Integers and
// floats add their value, while NULL and blob columns add nothing.
void read_row(Stmt& stmt, BareResult& result) {
    const int columns = sqlite3_column_count(stmt.handle);
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(stmt.handle, c)) {
            case SQLITE_TEXT: {
                const unsigned char* text = sqlite3_column_text(stmt.handle, c);
                const int bytes = sqlite3_column_bytes(stmt.handle, c);
                result.checksum += bytes + (bytes > 0 ? text[0] : 0);
                break;
            }
            case SQLITE_INTEGER: result.checksum += static_cast<double>(sqlite3_column_int64(stmt.handle, c)); break;
            case SQLITE_FLOAT: result.checksum += sqlite3_column_double(stmt.handle, c); break;
            default: break;
        }
    }
    ++result.rows;
}

// Steps until SQLITE_DONE and reads every row along the way. Any other code stores the
// connection's error message and returns false; rows read before the failure stay counted.
bool step_all(sqlite3* db, Stmt& stmt, BareResult& result) {
    for (;;) {
        int rc = sqlite3_step(stmt.handle);
        if (rc == SQLITE_ROW) {
            read_row(stmt, result);
            continue;
        }
        if (rc == SQLITE_DONE) return true;
        result.error = sqlite3_errmsg(db);
        return false;
    }
}

// Prepares and runs a statement with no parameters, such as BEGIN or COMMIT, reading any rows it
// returns.
bool exec(sqlite3* db, std::string_view text, BareResult& result) {
    Stmt stmt;
    return prepare(db, text, stmt, result) && step_all(db, stmt, result);
}

// A write statement keyed by (employee, date, position), as the rate updates are.
bool exec_keyed(sqlite3* db, std::string_view text, const std::string& employee, const std::string& date,
                std::int64_t position, BareResult& result) {
    Stmt stmt;
    if (!prepare(db, text, stmt, result)) return false;
    bind_text(stmt, 1, employee);
    bind_text(stmt, 2, date);
    sqlite3_bind_int64(stmt.handle, 3, position);
    return step_all(db, stmt, result);
}

// Looks a table up in sqlite_master. The single column is 1, so each hit adds 1 to the checksum. A
// failed prepare also returns false with result.error set, and save_days then takes the answer as
// no table.
bool table_present(sqlite3* db, const char* name, BareResult& result) {
    Stmt stmt;
    if (!prepare(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 LIMIT 1", stmt, result)) return false;
    bind_text(stmt, 1, name);
    const bool found = sqlite3_step(stmt.handle) == SQLITE_ROW;
    if (found) result.checksum += static_cast<double>(sqlite3_column_int64(stmt.handle, 0));
    return found;
}

// For each day it upserts the meal (binding NULL when there is no food), deletes the day's
// entries, then inserts each row at its index and either freezes or resets its rates. The delete
// comes first so the ids built from date, employee and index cannot collide with an earlier save
// of the same day. Both tables are looked up after every row insert. Rates are frozen and overtime
// clamped only when both employees and grades exist; otherwise the rates are reset. The first
// failing statement ends the whole save.
bool save_days(sqlite3* db, const timesheet::SaveTimesheetPayload& payload, BareResult& result) {
    const std::string& employee = payload.employee_id;
    for (const timesheet::DayInput& day : payload.days) {
        {
            Stmt stmt;
            if (!prepare(db, sql::upsert_meal, stmt, result)) return false;
            bind_text(stmt, 1, employee);
            bind_text(stmt, 2, day.date);
            if (day.food_id) bind_text(stmt, 3, *day.food_id);
            else sqlite3_bind_null(stmt.handle, 3);
            if (!step_all(db, stmt, result)) return false;
        }
        {
            Stmt stmt;
            if (!prepare(db, sql::delete_day_entries, stmt, result)) return false;
            bind_text(stmt, 1, employee);
            bind_text(stmt, 2, day.date);
            if (!step_all(db, stmt, result)) return false;
        }
        for (std::size_t i = 0; i < day.rows.size(); ++i) {
            const timesheet::RowInput& row = day.rows[i];
            const auto position = static_cast<std::int64_t>(i);
            // For example, row 2 of employee 7 gets the id ts-<date>-7-2, the same scheme
            // fill_firm uses for its rows.
            const std::string id = "ts-" + day.date + "-" + employee + "-" + std::to_string(i);
            Stmt stmt;
            if (!prepare(db, sql::insert_entry, stmt, result)) return false;
            bind_text(stmt, 1, id);
            bind_text(stmt, 2, employee);
            bind_text(stmt, 3, day.date);
            sqlite3_bind_int64(stmt.handle, 4, position);
            // A row without a project binds an empty string rather than NULL.
            bind_text(stmt, 5, row.project_id ? *row.project_id : std::string());
            sqlite3_bind_double(stmt.handle, 6, row.hours);
            sqlite3_bind_double(stmt.handle, 7, row.overtime);
            if (!step_all(db, stmt, result)) return false;
            const bool freeze = table_present(db, "employees", result) && table_present(db, "grades", result);
            if (freeze) {
                if (!exec_keyed(db, sql::freeze_rates, employee, day.date, position, result)) return false;
                if (!exec_keyed(db, sql::clamp_overtime, employee, day.date, position, result)) return false;
            } else if (!exec_keyed(db, sql::reset_rates, employee, day.date, position, result)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Binds texts[i] to parameter i + 1, so texts must list the values in parameter order. Parameters
// beyond the list stay unbound, which reads as NULL. A failing step leaves its message in
// result.error for the caller to check.
BareResult bare_query(sqlite3* db, std::string_view text, const std::vector<std::string>& texts) {
    BareResult result;
    Stmt stmt;
    if (!prepare(db, text, stmt, result)) return result;
    for (std::size_t i = 0; i < texts.size(); ++i) bind_text(stmt, static_cast<int>(i + 1), texts[i]);
    step_all(db, stmt, result);
    return result;
}

// Runs the meal query, then the entry query over the same first..last range, and adds the meal
// rows and checksum into the entry result. An error in the meal query returns at once and skips
// the entries.
BareResult bare_get_week(sqlite3* db, const std::string& employee, const std::string& first,
                         const std::string& last) {
    BareResult meals = bare_query(db, sql::week_meals, {employee, first, last});
    if (!meals.error.empty()) return meals;
    BareResult rows = bare_query(db, sql::week_entries, {employee, first, last});
    rows.rows += meals.rows;
    rows.checksum += meals.checksum;
    return rows;
}

// If BEGIN fails, the function returns directly. If any statement or the COMMIT fails while a
// transaction is still open (autocommit off), the transaction is rolled back so the connection
// stays usable for the next sample. The result carries the error that was recorded.
BareResult bare_save_week(sqlite3* db, const timesheet::SaveTimesheetPayload& payload) {
    BareResult result;
    if (!exec(db, "BEGIN DEFERRED", result)) return result;
    if (!save_days(db, payload, result) || !exec(db, "COMMIT", result)) {
        if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return result;
}

namespace {

// Prepares with SQLITE_PREPARE_PERSISTENT because the statement lives for the whole run. Only the
// first failure's message is kept in error. A failed statement comes back null and is stored
// anyway.
sqlite3_stmt* prepare_once(sqlite3* db, std::string_view text, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, text.data(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK &&
        error.empty()) {
        error = sqlite3_errmsg(db);
    }
    return stmt;
}

// Resets right after stepping, whether or not the step worked, so the statement can be rebound for
// the next use. Any code other than SQLITE_DONE is reported as an error.
bool step_done(sqlite3* db, sqlite3_stmt* stmt, BareResult& result) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc == SQLITE_DONE) return true;
    result.error = sqlite3_errmsg(db);
    return false;
}

void put_text(sqlite3_stmt* stmt, int position, std::string_view text) {
    sqlite3_bind_text64(stmt, position, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

// Prepares four statements: the rate lookup (its LEFT JOIN lets the grade rate come back NULL),
// the meal upsert, the day delete, and a 13-column entry insert that takes the frozen values as
// parameters. Nothing is thrown; any error waits in error_ until save calls prepared().
SaveFloor::SaveFloor(sqlite3* db) : db_(db) {
    rates_ = prepare_once(db,
                          "SELECT e.grade_id, g.rate_eur_h, e.overtime_rate_eur_h FROM employees e "
                          "LEFT JOIN grades g ON g.id = e.grade_id WHERE e.id = ?1",
                          error_);
    meal_ = prepare_once(db, sql::upsert_meal, error_);
    clear_day_ = prepare_once(db, sql::delete_day_entries, error_);
    entry_ = prepare_once(db,
                          "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours, "
                          "overtime, applied_grade_id, applied_rate_eur_h, applied_overtime_rate_eur_h, "
                          "hours_decimal, cost_eur, overtime_cost_eur) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)",
                          error_);
}

// Finalizes all four handles; any that a failed prepare left null are no-ops.
SaveFloor::~SaveFloor() {
    for (sqlite3_stmt* stmt : {rates_, meal_, clear_day_, entry_}) sqlite3_finalize(stmt);
}

bool SaveFloor::prepared(BareResult& result) {
    if (error_.empty()) return true;
    result.error = error_;
    return false;
}

// The employee id text is parsed as an integer for the lookup. The lookup runs before BEGIN and is
// reset first, so no read stays open on it. An unknown employee returns an error without writing
// anything.
BareResult SaveFloor::save(const timesheet::SaveTimesheetPayload& payload) {
    BareResult result;
    if (!prepared(result)) return result;
    const std::string& employee = payload.employee_id;

    sqlite3_bind_int64(rates_, 1, std::stoll(employee));
    std::optional<std::int64_t> grade;
    double rate = 0, overtime_rate = 0;
    const bool found = sqlite3_step(rates_) == SQLITE_ROW;
    if (found) {
        if (sqlite3_column_type(rates_, 0) != SQLITE_NULL) grade = sqlite3_column_int64(rates_, 0);
        rate = sqlite3_column_double(rates_, 1);
        overtime_rate = sqlite3_column_double(rates_, 2);
    }
    // The reset comes before the found check so the lookup is free for the next save on both
    // paths.
    sqlite3_reset(rates_);
    if (!found) {
        result.error = "no such employee";
        return result;
    }

    if (!exec(db_, "BEGIN DEFERRED", result)) return result;
    // Writes each day the way save_days does, but skips rows that have no project or have neither
    // hours nor overtime above zero. Overtime is clamped into [0, max(hours, 0)], so hours 2 with
    // overtime 3 stores overtime 2. Grade, rates and costs come from the single lookup: 4 hours at
    // rate 27 cost 108. result.rows counts the inserted entries. COMMIT runs inside the lambda so
    // that its failure also triggers the rollback below.
    auto write = [&]() -> bool {
        for (const timesheet::DayInput& day : payload.days) {
            put_text(meal_, 1, employee);
            put_text(meal_, 2, day.date);
            if (day.food_id) put_text(meal_, 3, *day.food_id);
            else sqlite3_bind_null(meal_, 3);
            if (!step_done(db_, meal_, result)) return false;
            put_text(clear_day_, 1, employee);
            put_text(clear_day_, 2, day.date);
            if (!step_done(db_, clear_day_, result)) return false;
            for (std::size_t i = 0; i < day.rows.size(); ++i) {
                const timesheet::RowInput& row = day.rows[i];
                if (!row.project_id || (row.hours <= 0 && row.overtime <= 0)) continue;
                const double overtime = std::clamp(row.overtime, 0.0, std::max(row.hours, 0.0));
                const std::string id = "ts-" + day.date + "-" + employee + "-" + std::to_string(i);
                put_text(entry_, 1, id);
                put_text(entry_, 2, employee);
                put_text(entry_, 3, day.date);
                sqlite3_bind_int64(entry_, 4, static_cast<std::int64_t>(i));
                put_text(entry_, 5, *row.project_id);
                sqlite3_bind_double(entry_, 6, row.hours);
                sqlite3_bind_double(entry_, 7, overtime);
                if (grade) sqlite3_bind_int64(entry_, 8, *grade);
                else sqlite3_bind_null(entry_, 8);
                sqlite3_bind_double(entry_, 9, rate);
                sqlite3_bind_double(entry_, 10, overtime_rate);
                // hours_decimal receives the same value as hours.
                sqlite3_bind_double(entry_, 11, row.hours);
                sqlite3_bind_double(entry_, 12, row.hours * rate);
                sqlite3_bind_double(entry_, 13, overtime * overtime_rate);
                if (!step_done(db_, entry_, result)) return false;
                ++result.rows;
            }
        }
        return exec(db_, "COMMIT", result);
    };
    // Rolls back only when a transaction is still open after the failure.
    if (!write() && sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return result;
}

}  // namespace hourloom::bench
