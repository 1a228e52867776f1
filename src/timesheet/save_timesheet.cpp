/*
 * Saves one employee's days inside one transaction. For each day it checks every row before
 * writing, upserts the day's meal, deletes that day's stored entries, then inserts each row that
 * has both a project and time and freezes rates into it. A day is rewritten in full, so a day sent
 * with no time rows ends with no entries. Any failed check or statement returns early, and
 * dropping the transaction then rolls back every day already written. The connection lock is held
 * for the whole call.
 */
#include "timesheet/save_timesheet.hpp"

#include <cstdint>
#include <mutex>

#include "base/text.hpp"
#include "db/schema.hpp"
#include "timesheet/timesheet_sql.hpp"

namespace hourloom::timesheet {
namespace {

// A row that passed the checks and is written.
struct StoredRow {
    std::string project_id;  // trimmed
    // Zero-based index of the row as sent, so dropped empty rows leave gaps; it becomes both
    // row_index and the last part of the id.
    std::int64_t position;
    double hours;
    double overtime;
};

// Gives the page's German message, for example "Am D (Zeile 3): ..." for the third row of day D.
Error row_error(const std::string& date, std::size_t number, std::string_view problem) {
    return make_error("Am " + date + " (Zeile " + std::to_string(number) + "): " + std::string(problem));
}

// Checks every row of the day before anything of it is written; row numbers count from 1 over
// all rows as sent, so they match the rows on the page.
Result<std::vector<StoredRow>> check_day_rows(const DayInput& day) {
    std::vector<StoredRow> stored;
    for (std::size_t i = 0; i < day.rows.size(); ++i) {
        const RowInput& row = day.rows[i];
        std::string_view project =
            row.project_id ? trim_white_space(*row.project_id) : std::string_view();
        // A row counts as having time only with positive hours or positive overtime; zero in both
        // makes it an empty row.
        const bool has_project = !project.empty();
        const bool has_time = row.hours > 0 || row.overtime > 0;
        // The checks run in this order and the first one that fails decides the message; for
        // example, hours 1 with overtime 2 fails the third check.
        if (has_time && !has_project) {
            return row_error(day.date, i + 1, "Stunden eingetragen, aber kein Projekt gewählt.");
        }
        if (row.overtime < 0) {
            return row_error(day.date, i + 1, "Überstunden dürfen nicht negativ sein.");
        }
        if (row.overtime > row.hours) {
            return row_error(day.date, i + 1,
                             "Überstunden dürfen nicht größer als die Arbeitszeit sein.");
        }
        // A row that has a project but no time, or neither, is dropped without an error.
        if (has_project && has_time) {
            stored.push_back({std::string(project), static_cast<std::int64_t>(i), row.hours, row.overtime});
        }
    }
    return stored;
}

// For date D, employee 12 and position 3 this gives "ts-D-12-3"; saving the same day again gives
// the same id, after the day's delete has removed the old row.
std::string row_id(const std::string& date, const std::string& employee_id, std::int64_t position) {
    return "ts-" + date + "-" + employee_id + "-" + std::to_string(position);
}

Status save_row(db::Connection& conn, const std::string& employee_id, const std::string& date,
                const StoredRow& row) {
    const std::string id = row_id(date, employee_id, row.position);
    // The row is inserted first; the updates that follow find it again by employee, date and
    // row_index.
    if (auto r = db::execute_statement(conn, sql::insert_entry,
                                       {db::text(id), db::text(employee_id), db::text(date),
                                        db::integer(row.position), db::text(row.project_id),
                                        db::real(row.hours), db::real(row.overtime)});
        !r) {
        return std::move(r).take_error();
    }
    const db::Params key = {db::text(employee_id), db::text(date), db::integer(row.position)};
    // Asked for every row: a file without master data gets rows without rates instead of a failure.
    const bool can_freeze = db::table_exists(conn, "employees") && db::table_exists(conn, "grades");
    if (!can_freeze) {
        auto r = db::execute_statement(conn, sql::reset_rates, key);
        if (!r) return std::move(r).take_error();
        return {};
    }
    // freeze_rates clamps overtime into 0 to hours inside its own cost expression, so its result
    // does not depend on clamp_overtime running after it.
    if (auto r = db::execute_statement(conn, sql::freeze_rates, key); !r) return std::move(r).take_error();
    if (auto r = db::execute_statement(conn, sql::clamp_overtime, key); !r) return std::move(r).take_error();
    return {};
}

Status save_day(db::Connection& conn, const std::string& employee_id, const DayInput& day) {
    // Checking first means a bad row stops the day before its meal or entries are touched.
    auto rows = check_day_rows(day);
    if (!rows) return std::move(rows).take_error();

    // The upsert always runs, so an absent or blank meal replaces any stored one with NULL instead
    // of leaving it in place.
    const bool has_meal = day.food_id && !is_blank(*day.food_id);
    const db::Value meal = has_meal ? db::text(*day.food_id) : db::Value(db::Null{});
    if (auto r = db::execute_statement(conn, sql::upsert_meal, {db::text(employee_id), db::text(day.date), meal});
        !r) {
        return std::move(r).take_error();
    }
    // Deleting before inserting drops rows that the page no longer sends, and it frees the ids and
    // indexes the new rows reuse.
    if (auto r = db::execute_statement(conn, sql::delete_day_entries, {db::text(employee_id), db::text(day.date)});
        !r) {
        return std::move(r).take_error();
    }
    for (const StoredRow& row : *rows) {
        if (auto status = save_row(conn, employee_id, day.date, row); !status) return status;
    }
    return {};
}

}  // namespace

// The lock is taken before the transaction begins, so no other command can use the connection in
// between. An empty day list simply commits.
Status save_timesheet(db::DbState& state, const SaveTimesheetPayload& payload) {
    std::lock_guard lock(state.conn_lock);
    db::Connection& conn = state.conn;
    auto transaction = db::Transaction::begin(conn);
    if (!transaction) return std::move(transaction).take_error();
    // Leaving early drops the transaction, which rolls back everything this call wrote.
    for (const DayInput& day : payload.days) {
        if (auto status = save_day(conn, payload.employee_id, day); !status) return status;
    }
    return transaction->commit();
}

}  // namespace hourloom::timesheet
