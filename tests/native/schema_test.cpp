#include <gtest/gtest.h>

#include <set>

#include "db/schema.hpp"
#include "test_support.hpp"

namespace hourloom::db {
namespace {

using testing::column_value;
using testing::ScratchDir;

// The schema as SQLite describes it, to compare two opens.
std::string schema_dump(Connection& conn) {
    std::string out;
    // Ordering by name makes two dumps comparable line for line. COALESCE is needed because
    // SQLite's automatic indexes have a NULL sql column, and concatenating NULL would drop the
    // whole line.
    auto stmt = prepare_query(conn, "SELECT type || ' ' || name || ' ' || COALESCE(sql, '') FROM sqlite_master ORDER BY name");
    while (*next_row(*stmt) == Step::row) out += column_value<std::string>(*stmt, 0) + "\n";
    return out;
}

std::string columns(Connection& conn, const std::string& table) {
    std::string out;
    // Ordering by cid gives declaration order, and ALTER TABLE ADD COLUMN appends, so late columns
    // appear at the end. Each name is followed by a comma, including the last, as in "id,name,".
    auto stmt = prepare_query(conn, "SELECT name FROM pragma_table_info(?1) ORDER BY cid", {text(table)});
    while (*next_row(*stmt) == Step::row) out += column_value<std::string>(*stmt, 0) + ",";
    return out;
}

// EXPECT rather than ASSERT is used because gtest's ASSERT macros can only be used in functions
// returning void. A failed open or schema step is recorded with its error text.
Connection open_full(const std::string& path) {
    auto conn = open_db(path);
    EXPECT_TRUE(conn) << conn.error();
    auto status = ensure_timesheet_schema(*conn);
    EXPECT_TRUE(status) << status.error();
    return std::move(conn).value();
}

TEST(Schema, NewFileGetsTheFullSchemaAndASecondOpenChangesNothing) {
    ScratchDir dir;
    const std::string path = (dir / "new.sqlite3").string();
    std::string first;
    {
        Connection conn = open_full(path);
        EXPECT_EQ(columns(conn, "employees"), "id,name,is_archived,grade_id,overtime_rate_eur_h,");
        EXPECT_EQ(columns(conn, "grades"), "id,name,rate_eur_h,rate_overtime_eur_h,");
        EXPECT_EQ(columns(conn, "timesheet_entries"),
                  "id,employee_id,work_date,row_index,project_id,hours,overtime,applied_grade_id,"
                  "applied_rate_eur_h,applied_overtime_rate_eur_h,hours_decimal,cost_eur,overtime_cost_eur,");
        for (const char* index : {"idx_employees_grade_id", "idx_employees_archived", "idx_projects_archived",
                                  "idx_ts_entries_emp_date", "idx_ts_project"}) {
            EXPECT_EQ(query_integer_with_params(conn, "SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name=?1",
                                                {text(index)}),
                      1)
                << index;
        }
        // The dump is taken inside the scope so this connection closes before the file is opened
        // again.
        first = schema_dump(conn);
    }
    Connection again = open_full(path);
    // An identical dump shows the second ensure_timesheet_schema created, altered or dropped
    // nothing.
    EXPECT_EQ(schema_dump(again), first);
}

TEST(Schema, OlderTablesGainTheirLateColumns) {
    ScratchDir dir;
    const std::string path = (dir / "old.sqlite3").string();
    {
        // The tables have an earlier shape. Employees lack grade_id and overtime_rate_eur_h,
        // projects lack is_archived, grades lack rate_overtime_eur_h, and timesheet_entries lack
        // applied_overtime_rate_eur_h and overtime_cost_eur. One row each lets the test check what
        // existing rows receive.
        auto conn = open_connection(path);
        ASSERT_TRUE(run_sql_batch(*conn,
                                  "CREATE TABLE employees (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, is_archived INTEGER NOT NULL DEFAULT 0);"
                                  "CREATE TABLE projects (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL);"
                                  "CREATE TABLE grades (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, rate_eur_h REAL NOT NULL CHECK (rate_eur_h >= 0));"
                                  "CREATE TABLE timesheet_entries (id TEXT PRIMARY KEY, employee_id TEXT NOT NULL, work_date TEXT NOT NULL, row_index INTEGER NOT NULL, project_id TEXT NOT NULL, hours REAL NOT NULL DEFAULT 0, overtime REAL NOT NULL DEFAULT 0, applied_grade_id INTEGER NULL REFERENCES grades(id), applied_rate_eur_h REAL NOT NULL DEFAULT 0, hours_decimal REAL NOT NULL DEFAULT 0, cost_eur REAL NOT NULL DEFAULT 0);"
                                  "INSERT INTO employees (name) VALUES ('Anna');"
                                  "INSERT INTO projects (name) VALUES ('Bau');"
                                  "INSERT INTO grades (name, rate_eur_h) VALUES ('A', 20);"));
    }
    Connection conn = open_full(path);
    EXPECT_EQ(columns(conn, "employees"), "id,name,is_archived,grade_id,overtime_rate_eur_h,");
    EXPECT_EQ(columns(conn, "projects"), "id,name,is_archived,");
    EXPECT_EQ(columns(conn, "grades"), "id,name,rate_eur_h,rate_overtime_eur_h,");
    // The row that existed before the columns were added gets NULL for its grade and 0 for its
    // overtime rate.
    EXPECT_EQ(query_integer_with_params(conn, "SELECT grade_id IS NULL AND overtime_rate_eur_h = 0 FROM employees"), 1);
    EXPECT_EQ(query_integer_with_params(conn, "SELECT is_archived FROM projects"), 0);
    // Both columns are matched by name rather than position, so only their presence is checked,
    // not their order.
    EXPECT_EQ(query_integer_with_params(conn, "SELECT COUNT(*) FROM pragma_table_info('timesheet_entries') WHERE name IN ('applied_overtime_rate_eur_h','overtime_cost_eur')"), 2);
}

// Rows as an earlier version could have left them; each case: the row's columns, then what the
// next open must make of hours, overtime, frozen rate, cost and overtime amount.
TEST(Schema, HoursCorrectionAndBackfillRepairRowsOnce) {
    ScratchDir dir;
    const std::string path = (dir / "backfill.sqlite3").string();
    {
        Connection conn = open_full(path);
        ASSERT_TRUE(run_sql_batch(conn,
                                  "INSERT INTO grades (id, name, rate_eur_h) VALUES (1, 'A', 20), (2, 'B', 30);"
                                  "INSERT INTO employees (id, name, grade_id, overtime_rate_eur_h) VALUES (1, 'Anna', 1, 25), (2, 'Ben', NULL, 0);"
                                  // normal hours in `hours`, total in `hours_decimal`: corrected to the total
                                  "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours, overtime, hours_decimal) VALUES ('a', '1', '2024-01-01', 0, '1', 8, 2, 10);"
                                  // already the total: unchanged hours
                                  "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours, overtime, hours_decimal) VALUES ('b', '1', '2024-01-02', 0, '1', 10, 2, 10);"
                                  // a frozen rate other than 0 stays even though the grade now pays 20
                                  "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours, overtime, applied_grade_id, applied_rate_eur_h, applied_overtime_rate_eur_h, hours_decimal, cost_eur) VALUES ('c', '1', '2024-01-03', 0, '1', 4, 0, 2, 30, 9, 4, 120);"
                                  // overtime above the hours and negative overtime are clamped
                                  "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours, overtime, hours_decimal) VALUES ('d', '2', '2024-01-04', 0, '1', 3, 5, 3);"
                                  "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours, overtime, hours_decimal) VALUES ('e', '2', '2024-01-05', 0, '1', 3, -1, 3);"
                                  // frozen at rate 0 under grade 2, the employee now on grade 1: grade and rate both follow
                                  "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours, overtime, applied_grade_id, applied_rate_eur_h, hours_decimal) VALUES ('f', '1', '2024-01-06', 0, '1', 0.75, 0, 2, 0, 0.75);"));
    }
    // Costs in the table are hours times rate and overtime times overtime rate. For row a, hours
    // corrected to 10 at grade 1's 20 gives 200, and overtime 2 at Anna's 25 gives 50. Row c keeps
    // its frozen 30 and 9: 4 × 30 = 120, and overtime 0 gives 0. Row f: 0.75 × 20 = 15. Ben has no
    // grade and overtime rate 0, so d and e get all zeros after their overtime is clamped to the
    // hours, 3, or to 0.
    auto check = [&](Connection& conn) {
        struct Expect {
            const char* id;
            double hours, overtime, rate, ot_rate, cost, ot_cost;
            // OptionalKeyColumn yields the key as text, so the expected grade is written as a
            // string, with nullopt for a NULL grade.
            std::optional<std::string> grade;  // an INTEGER id, as decimal text
        } expected[] = {
            {"a", 10, 2, 20, 25, 200, 50, "1"},
            {"b", 10, 2, 20, 25, 200, 50, "1"},
            {"c", 4, 0, 30, 9, 120, 0, "2"},
            {"d", 3, 3, 0, 0, 0, 0, std::nullopt},
            {"e", 3, 0, 0, 0, 0, 0, std::nullopt},
            {"f", 0.75, 0, 20, 25, 15, 0, "1"},
        };
        for (const auto& e : expected) {
            auto stmt = prepare_query(conn,
                                      "SELECT hours, overtime, applied_rate_eur_h, applied_overtime_rate_eur_h, cost_eur, overtime_cost_eur, hours_decimal, applied_grade_id FROM timesheet_entries WHERE id = ?1",
                                      {text(e.id)});
            ASSERT_EQ(*next_row(*stmt), Step::row);
            EXPECT_EQ(column_value<double>(*stmt, 0), e.hours) << e.id;
            EXPECT_EQ(column_value<double>(*stmt, 1), e.overtime) << e.id;
            EXPECT_EQ(column_value<double>(*stmt, 2), e.rate) << e.id;
            EXPECT_EQ(column_value<double>(*stmt, 3), e.ot_rate) << e.id;
            EXPECT_EQ(column_value<double>(*stmt, 4), e.cost) << e.id;
            EXPECT_EQ(column_value<double>(*stmt, 5), e.ot_cost) << e.id;
            // After the repair, hours_decimal must hold the same value as the corrected hours.
            EXPECT_EQ(column_value<double>(*stmt, 6), e.hours) << e.id;
            std::optional<std::string> grade;
            EXPECT_TRUE(read_columns(*stmt, 7, {OptionalKeyColumn{&grade}})) << e.id;
            EXPECT_EQ(grade, e.grade) << e.id;
        }
    };
    {
        Connection conn = open_full(path);
        check(conn);
    }
    // If the correction were applied again, row a's hours would grow past 10 and its costs with
    // them. The same expectations must still hold.
    Connection conn = open_full(path);  // a second open changes nothing
    check(conn);
}

TEST(Schema, OpeningInAMissingFolderNamesThePath) {
    ScratchDir dir;
    // The folder "missing" is never created, so the open fails.
    const std::string path = (dir / "missing" / "x.sqlite3").string();
    auto conn = open_db(path);
    ASSERT_FALSE(conn);
    // The error text ends with the path, so a user can see which file could not be opened.
    EXPECT_EQ(conn.error(), "unable to open database file: " + path);
}

TEST(Schema, TableExistsIsExactAndCountsTablesOnly) {
    ScratchDir dir;
    Connection conn = open_full((dir / "t.sqlite3").string());
    // The view gives table_exists a non-table entry in sqlite_master that it must not count.
    ASSERT_TRUE(run_sql_batch(conn, "CREATE VIEW v AS SELECT 1;"));
    EXPECT_TRUE(table_exists(conn, "employees"));
    // The lookup is case-sensitive: "Employees" does not match, although SQLite itself treats
    // table names case-insensitively.
    EXPECT_FALSE(table_exists(conn, "Employees"));
    EXPECT_FALSE(table_exists(conn, "v"));
    EXPECT_FALSE(table_exists(conn, "idx_ts_project"));
}

TEST(Schema, ForeignKeysAreEnforcedOnEveryConnection) {
    ScratchDir dir;
    Connection conn = open_full((dir / "fk.sqlite3").string());
    ASSERT_TRUE(run_sql_batch(conn,
                              "INSERT INTO grades (id, name, rate_eur_h) VALUES (1, 'A', 20);"
                              "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, applied_grade_id) VALUES ('x', '1', '2024-01-01', 0, '1', 1);"));
    // Entry x references grade 1, so deleting that grade must fail. That only happens if
    // foreign-key checking is on for this connection.
    EXPECT_EQ(execute_statement(conn, "DELETE FROM grades WHERE id = 1").error(), "FOREIGN KEY constraint failed");
}

// The plan SQLite picks for a statement, one line per step.
std::string query_plan(Connection& conn, std::string_view sql) {
    std::string out;
    auto stmt = prepare_query(conn, "EXPLAIN QUERY PLAN " + std::string(sql));
    EXPECT_TRUE(stmt) << stmt.error();
    if (!stmt) return out;
    while (*next_row(*stmt) == Step::row) out += column_value<std::string>(*stmt, 3) + "\n";
    return out;
}

TEST(Schema, EachRepairStatementFindsItsRowsThroughItsOwnIndex) {
    ScratchDir dir;
    Connection conn = open_full((dir / "plan.sqlite3").string());
    std::set<std::string> indexes;
    // There are exactly eight repair statements, each expected to use its own idx_ts_repair_
    // index.
    ASSERT_EQ(repair_statements().size(), 8u);
    for (std::string_view sql : repair_statements()) {
        const std::string plan = query_plan(conn, sql);
        const auto at = plan.find("USING INDEX idx_ts_repair_");
        ASSERT_NE(at, std::string::npos) << sql << "\n"
                                         << plan;
        // The offset 12 skips "USING INDEX ", so the set holds everything from the index name to
        // the end of that plan line.
        indexes.insert(plan.substr(at + 12, plan.find('\n', at) - at - 12));
    }
    // Eight distinct entries for eight statements means no two statements found their rows through
    // the same index line.
    EXPECT_EQ(indexes.size(), 8u);
}

// Nothing records that a repair ran: a row frozen at rate 0 stays a candidate at every open,
// also in a file whose rows were written before the indexes existed.
TEST(Schema, RowsFrozenAtRateZeroAreFilledAtALaterOpen) {
    ScratchDir dir;
    const std::string path = (dir / "later.sqlite3").string();
    {
        Connection conn = open_full(path);
        // Dropping four of the repair indexes imitates a file written before they existed. The
        // next open_full must still reach row f.
        ASSERT_TRUE(run_sql_batch(conn,
                                  "INSERT INTO grades (id, name, rate_eur_h) VALUES (1, 'A', 20);"
                                  "INSERT INTO employees (id, name) VALUES (2, 'Ben');"
                                  "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours, overtime, hours_decimal) VALUES ('f', '2', '2024-01-08', 0, '1', 5, 1, 5);"
                                  "DROP INDEX idx_ts_repair_rate; DROP INDEX idx_ts_repair_overtime_rate; DROP INDEX idx_ts_repair_cost;"
                                  "DROP INDEX idx_ts_repair_overtime_cost;"));
    }
    auto frozen = [&](Connection& conn) {
        auto stmt = prepare_query(conn,
                                  "SELECT applied_rate_eur_h || '/' || applied_overtime_rate_eur_h || '/' || cost_eur || '/' || overtime_cost_eur "
                                  "FROM timesheet_entries WHERE id = 'f'");
        EXPECT_EQ(*next_row(*stmt), Step::row);
        // SQLite renders REAL values in concatenation with ".0", which gives the strings compared
        // below.
        return column_value<std::string>(*stmt, 0);
    };
    {
        Connection conn = open_full(path);
        // Ben still has no grade and overtime rate 0, so the repair has nothing to fill in and row
        // f stays at zero.
        EXPECT_EQ(frozen(conn), "0.0/0.0/0.0/0.0");
        // Only the employee changes here. The repair itself runs at the next open.
        ASSERT_TRUE(run_sql_batch(conn, "UPDATE employees SET grade_id = 1, overtime_rate_eur_h = 7 WHERE id = 2;"));
    }
    Connection conn = open_full(path);
    // Grade 1 pays 20 and Ben's overtime rate is now 7. Costs are 5 × 20 = 100 and 1 × 7 = 7.
    EXPECT_EQ(frozen(conn), "20.0/7.0/100.0/7.0");
}

}  // namespace
}  // namespace hourloom::db
