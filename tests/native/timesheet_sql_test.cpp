// The date-range lists and reports read only their range, already in the order they answer.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "db/schema.hpp"
#include "test_support.hpp"
#include "timesheet/timesheet_sql.hpp"

namespace hourloom::timesheet {
namespace {

// What running a statement to its end cost, as SQLite counts it for the statement.
struct Effort {
    int rows = 0;
    int full_scan_steps = 0;  // steps through a table or index read from end to end
    int sorts = 0;
    int vm_steps = 0;
};

Effort run(db::Connection& conn, std::string_view sql, db::Params params) {
    Effort effort;
    auto stmt = db::prepare_query(conn, sql, params);
    EXPECT_TRUE(stmt) << stmt.error();
    if (!stmt) return effort;
    auto walked = db::for_each_row(*stmt, [&](db::Statement&) -> Status {
        ++effort.rows;
        return {};
    });
    EXPECT_TRUE(walked) << walked.error();
    effort.full_scan_steps = sqlite3_stmt_status(stmt->get(), SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
    effort.sorts = sqlite3_stmt_status(stmt->get(), SQLITE_STMTSTATUS_SORT, 0);
    effort.vm_steps = sqlite3_stmt_status(stmt->get(), SQLITE_STMTSTATUS_VM_STEP, 0);
    return effort;
}

TEST(RangeQueries, ListsAndProjectCostsReadOnlyTheirRange) {
    testing::ScratchDir dir;
    auto conn = db::open_db((dir / "range.sqlite3").string());
    ASSERT_TRUE(conn) << conn.error();
    ASSERT_TRUE(db::ensure_timesheet_schema(*conn));
    // 300 days of ten employees each, entries and meals; the range asked for is one day of them.
    constexpr int file_rows = 3000;
    ASSERT_TRUE(db::run_sql_batch(
        *conn,
        "INSERT INTO projects (id, name) VALUES (1, 'Dach');"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
        "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours, cost_eur) "
        "SELECT 't' || i, CAST(9 - i % 10 AS TEXT), date('2024-01-01', '+' || (i / 10) || ' days'), 0, '1', 1, 20 "
        "FROM n;"
        "INSERT INTO timesheet_meals (employee_id, work_date, food_id) "
        "SELECT employee_id, work_date, '1' FROM timesheet_entries;"));
    const db::Value day = db::text("2024-03-01");
    struct Case {
        std::string_view name, sql;
        bool sorted_by_index;  // the answer's order comes from the index, no sort step
    } cases[] = {
        {"list_entries", sql::list_entries, true},
        {"list_meals", sql::list_meals, true},
        {"project_costs_filtered", sql::project_costs_filtered, false},
    };
    for (const Case& c : cases) {
        const Effort effort = c.sorted_by_index ? run(*conn, c.sql, {day, day})
                                                : run(*conn, c.sql, {day, day, db::Null{}, db::Null{}});
        EXPECT_EQ(effort.rows, c.sorted_by_index ? 10 : 1) << c.name;
        // A walk over the whole file would take several steps per stored row.
        EXPECT_LT(effort.vm_steps, file_rows) << c.name;
        if (c.sorted_by_index) {
            EXPECT_EQ(effort.full_scan_steps, 0) << c.name;
            EXPECT_EQ(effort.sorts, 0) << c.name;
        }
    }
}

}  // namespace
}  // namespace hourloom::timesheet
