// The date-range lists and reports read only their range, already in the order they answer.
#include <gtest/gtest.h>

#include "db/schema.hpp"
#include "test_support.hpp"
#include "timesheet/timesheet_sql.hpp"

namespace hourloom::timesheet {
namespace {

std::string query_plan(db::Connection& conn, std::string_view sql) {
    std::string out;
    auto stmt = db::prepare_statement(conn, "EXPLAIN QUERY PLAN " + std::string(sql));  // parameters stay unbound
    EXPECT_TRUE(stmt) << stmt.error();
    if (!stmt) return out;
    while (*db::next_row(*stmt) == db::Step::row) out += testing::column_value<std::string>(*stmt, 3) + "\n";
    return out;
}

TEST(RangeQueryPlan, ListsAndProjectCostsSearchTheDateIndex) {
    testing::ScratchDir dir;
    auto conn = db::open_db((dir / "plan.sqlite3").string());
    ASSERT_TRUE(conn) << conn.error();
    ASSERT_TRUE(db::ensure_timesheet_schema(*conn));
    struct Case {
        std::string_view sql;
        const char* search;
        bool sorted_by_index;  // the answer's order comes from the index, no sort step
    } cases[] = {
        {sql::list_entries, "SEARCH timesheet_entries USING INDEX idx_ts_entries_date (work_date>? AND work_date<?)", true},
        {sql::list_meals, "SEARCH timesheet_meals USING INDEX idx_ts_meals_date (work_date>? AND work_date<?)", true},
        {sql::project_costs_filtered, "SEARCH te USING INDEX idx_ts_entries_date (work_date>? AND work_date<?)", false},
    };
    for (const Case& c : cases) {
        const std::string plan = query_plan(*conn, c.sql);
        EXPECT_NE(plan.find(c.search), std::string::npos) << c.sql << "\n"
                                                          << plan;
        if (c.sorted_by_index) {
            EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << c.sql << "\n"
                                                                   << plan;
        }
    }
}

}  // namespace
}  // namespace hourloom::timesheet
