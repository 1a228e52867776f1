#include "db/schema.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "platform/path_text.hpp"

namespace hourloom::db {
namespace {

// Read-write, create, URI file names, no internal mutex.
constexpr int open_flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;

constexpr std::string_view master_data_script =
    "PRAGMA foreign_keys = ON;\n"
    "CREATE TABLE IF NOT EXISTS employees (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT "
    "NULL, is_archived INTEGER NOT NULL DEFAULT 0);\n"
    "CREATE TABLE IF NOT EXISTS projects (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT "
    "NULL, is_archived INTEGER NOT NULL DEFAULT 0);\n"
    "CREATE TABLE IF NOT EXISTS foods (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL);\n"
    "CREATE TABLE IF NOT EXISTS grades (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
    "rate_eur_h REAL NOT NULL CHECK (rate_eur_h >= 0));\n";

// Late columns and indexes; each fails quietly when already present.
constexpr std::string_view master_data_late_statements[] = {
    "ALTER TABLE employees ADD COLUMN grade_id INTEGER NULL REFERENCES grades(id)",
    "ALTER TABLE employees ADD COLUMN overtime_rate_eur_h REAL NOT NULL DEFAULT 0",
    "ALTER TABLE grades ADD COLUMN rate_overtime_eur_h REAL NOT NULL DEFAULT 0",
    "ALTER TABLE employees ADD COLUMN is_archived INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE projects ADD COLUMN is_archived INTEGER NOT NULL DEFAULT 0",
    "CREATE INDEX IF NOT EXISTS idx_employees_grade_id ON employees(grade_id)",
    "CREATE INDEX IF NOT EXISTS idx_employees_archived ON employees(is_archived)",
    "CREATE INDEX IF NOT EXISTS idx_projects_archived ON projects(is_archived)",
};

constexpr std::string_view timesheet_script =
    "PRAGMA foreign_keys = ON;\n"
    "CREATE TABLE IF NOT EXISTS timesheet_meals (employee_id TEXT NOT NULL, work_date TEXT NOT "
    "NULL, food_id TEXT, PRIMARY KEY (employee_id, work_date));\n"
    "CREATE TABLE IF NOT EXISTS timesheet_entries (id TEXT PRIMARY KEY, employee_id TEXT NOT NULL, "
    "work_date TEXT NOT NULL, row_index INTEGER NOT NULL, project_id TEXT NOT NULL, hours REAL NOT "
    "NULL DEFAULT 0, overtime REAL NOT NULL DEFAULT 0, applied_grade_id INTEGER NULL REFERENCES "
    "grades(id), applied_rate_eur_h REAL NOT NULL DEFAULT 0, applied_overtime_rate_eur_h REAL NOT "
    "NULL DEFAULT 0, hours_decimal REAL NOT NULL DEFAULT 0, cost_eur REAL NOT NULL DEFAULT 0, "
    "overtime_cost_eur REAL NOT NULL DEFAULT 0);\n"
    "CREATE INDEX IF NOT EXISTS idx_ts_entries_emp_date ON timesheet_entries(employee_id, "
    "work_date);\n"
    "CREATE INDEX IF NOT EXISTS idx_ts_project ON timesheet_entries(project_id);\n";

constexpr std::string_view timesheet_late_statements[] = {
    "ALTER TABLE timesheet_entries ADD COLUMN applied_overtime_rate_eur_h REAL NOT NULL DEFAULT 0",
    "ALTER TABLE timesheet_entries ADD COLUMN overtime_cost_eur REAL NOT NULL DEFAULT 0",
};

// Rows of an earlier version kept normal hours in `hours` and the total in `hours_decimal`.
constexpr std::string_view hours_correction =
    "UPDATE timesheet_entries SET hours = COALESCE(hours, 0) + COALESCE(overtime, 0) WHERE "
    "COALESCE(overtime, 0) > 0 AND ABS(COALESCE(hours_decimal, 0) - (COALESCE(hours, 0) + "
    "COALESCE(overtime, 0))) < 0.000001;";

// Restores the stored invariants: frozen rates, 0 <= overtime <= hours, and the costs.
constexpr std::string_view backfill_statements[] = {
    "UPDATE timesheet_entries AS te SET applied_grade_id = (SELECT e.grade_id FROM employees e "
    "WHERE CAST(e.id AS TEXT) = te.employee_id), applied_rate_eur_h = COALESCE((SELECT "
    "g.rate_eur_h FROM grades g JOIN employees e2 ON e2.grade_id = g.id WHERE CAST(e2.id AS TEXT) "
    "= te.employee_id), applied_rate_eur_h, 0) WHERE (applied_rate_eur_h IS NULL OR "
    "applied_rate_eur_h = 0);",
    "UPDATE timesheet_entries AS te SET applied_overtime_rate_eur_h = COALESCE((SELECT "
    "e.overtime_rate_eur_h FROM employees e WHERE CAST(e.id AS TEXT) = te.employee_id), "
    "applied_overtime_rate_eur_h, 0) WHERE (applied_overtime_rate_eur_h IS NULL OR "
    "applied_overtime_rate_eur_h = 0);",
    "UPDATE timesheet_entries SET overtime = 0 WHERE overtime < 0;",
    "UPDATE timesheet_entries SET overtime = hours WHERE overtime > hours;",
    "UPDATE timesheet_entries SET hours_decimal = COALESCE(hours,0) WHERE hours_decimal IS NULL OR "
    "ABS(hours_decimal - COALESCE(hours,0)) > 0.000001;",
    "UPDATE timesheet_entries SET cost_eur = COALESCE(hours,0) * COALESCE(applied_rate_eur_h,0) "
    "WHERE cost_eur IS NULL OR ABS(cost_eur - (COALESCE(hours,0) * COALESCE(applied_rate_eur_h,0))) "
    "> 0.000001;",
    "UPDATE timesheet_entries SET overtime_cost_eur = COALESCE(overtime,0) * "
    "COALESCE(applied_overtime_rate_eur_h,0) WHERE overtime_cost_eur IS NULL OR "
    "ABS(overtime_cost_eur - (COALESCE(overtime,0) * COALESCE(applied_overtime_rate_eur_h,0))) > "
    "0.000001;",
};

// Every open runs the correction and the backfill over the whole table, although on consistent
// data they change nothing. Each partial index below carries one of those statements' own WHERE
// condition, so that statement finds its (usually no) rows through the index instead of reading
// every row. They hold only rows that break an invariant, so saving keeps them nearly empty.
// The conditions must stay textually equal to the statements' for SQLite to use them.
constexpr std::string_view repair_indexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_ts_repair_hours ON timesheet_entries(row_index) WHERE "
    "COALESCE(overtime, 0) > 0 AND ABS(COALESCE(hours_decimal, 0) - (COALESCE(hours, 0) + "
    "COALESCE(overtime, 0))) < 0.000001",
    "CREATE INDEX IF NOT EXISTS idx_ts_repair_rate ON timesheet_entries(row_index) WHERE "
    "(applied_rate_eur_h IS NULL OR applied_rate_eur_h = 0)",
    "CREATE INDEX IF NOT EXISTS idx_ts_repair_overtime_rate ON timesheet_entries(row_index) WHERE "
    "(applied_overtime_rate_eur_h IS NULL OR applied_overtime_rate_eur_h = 0)",
    "CREATE INDEX IF NOT EXISTS idx_ts_repair_negative_overtime ON timesheet_entries(row_index) "
    "WHERE overtime < 0",
    "CREATE INDEX IF NOT EXISTS idx_ts_repair_overtime_above_hours ON timesheet_entries(row_index) "
    "WHERE overtime > hours",
    "CREATE INDEX IF NOT EXISTS idx_ts_repair_hours_decimal ON timesheet_entries(row_index) WHERE "
    "hours_decimal IS NULL OR ABS(hours_decimal - COALESCE(hours,0)) > 0.000001",
    "CREATE INDEX IF NOT EXISTS idx_ts_repair_cost ON timesheet_entries(row_index) WHERE "
    "cost_eur IS NULL OR ABS(cost_eur - (COALESCE(hours,0) * COALESCE(applied_rate_eur_h,0))) > "
    "0.000001",
    "CREATE INDEX IF NOT EXISTS idx_ts_repair_overtime_cost ON timesheet_entries(row_index) WHERE "
    "overtime_cost_eur IS NULL OR ABS(overtime_cost_eur - (COALESCE(overtime,0) * "
    "COALESCE(applied_overtime_rate_eur_h,0))) > 0.000001",
};

// The date-range lists and reports read one range of days; without these they read every row
// and sort them.
constexpr std::string_view range_indexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_ts_entries_date ON timesheet_entries(work_date, employee_id, "
    "row_index)",
    "CREATE INDEX IF NOT EXISTS idx_ts_meals_date ON timesheet_meals(work_date, employee_id)",
};

}  // namespace

DbResult<Connection> open_connection(const std::filesystem::path& file) {
    const std::string path = platform::path_for_sqlite(file);
    if (path.find('\0') != std::string::npos) {
        return DbError(make_error("path contains a NUL character: " + path.substr(0, path.find('\0'))));
    }
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &handle, open_flags, nullptr);
    Connection conn(handle);
    if (rc != SQLITE_OK) {
        DbError error = format_database_error(handle, rc);
        if ((rc & 0xFF) == SQLITE_CANTOPEN) error.text += ": " + path;
        return error;
    }
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, busy_timeout_ms);
    return conn;
}

DbResult<Connection> open_db(const std::filesystem::path& path) {
    auto conn = open_connection(path);
    if (!conn) return conn;
    if (auto status = init_schema(*conn); !status) return std::move(status).take_error();
    return conn;
}

DbStatus init_schema(Connection& conn) {
    if (auto status = run_sql_batch(conn, master_data_script); !status) return status;
    for (std::string_view sql : master_data_late_statements) (void)execute_statement(conn, sql);
    return {};
}

DbStatus ensure_timesheet_schema(Connection& conn) {
    if (auto status = run_sql_batch(conn, timesheet_script); !status) return status;
    for (std::string_view sql : timesheet_late_statements) (void)execute_statement(conn, sql);
    // Speed only, so a failure is ignored. Without them the rows are the same, but sums over them
    // follow the order in which the index hands out the rows and may differ in the last binary
    // place; the pages round figures so that this never shows.
    // They come after the late columns, which some of their conditions name.
    for (std::string_view sql : repair_indexes) (void)execute_statement(conn, sql);
    for (std::string_view sql : range_indexes) (void)execute_statement(conn, sql);
    // The first failure ends the routine; the statements before it stay in effect.
    for (std::string_view sql : repair_statements()) {
        if (auto status = run_sql_batch(conn, sql); !status) return status;
    }
    return {};
}

std::span<const std::string_view> repair_statements() {
    static const auto all = [] {
        std::array<std::string_view, 1 + std::size(backfill_statements)> list{hours_correction};
        std::copy(std::begin(backfill_statements), std::end(backfill_statements), list.begin() + 1);
        return list;
    }();
    return all;
}

bool table_exists(Connection& conn, std::string_view name) {
    auto stmt = prepare_query(conn, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 LIMIT 1",
                              {text(name)});
    if (!stmt) return false;
    auto step = next_row(*stmt);
    if (!step || *step != Step::row) return false;
    std::int64_t found = 0;
    return read_columns(*stmt, {&found}).ok();
}

}  // namespace hourloom::db
