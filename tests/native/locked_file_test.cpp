// Commands on a database file that another program holds (BEGIN EXCLUSIVE on a second
// connection): each waits for the lock at most once, then answers as for a failed read.
#include <sqlite3.h>

#include <chrono>

#include "db/schema.hpp"
#include "ipc/json_writer.hpp"
#include "test_support.hpp"

namespace hourloom::testing {
namespace {

class LockedFileTest : public CommandFixture {
protected:
    void SetUp() override {
        exec(
            "INSERT INTO foods (name) VALUES ('F');"
            "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id) VALUES "
            "('e1', '1', '2025-01-06', 0, '1');"
            "INSERT INTO timesheet_meals (employee_id, work_date, food_id) VALUES ('1', '2025-01-06', '1');");
        auto conn = db::open_db(db_file);
        ASSERT_TRUE(conn) << conn.error();
        holder = std::move(conn).value();
        ASSERT_TRUE(db::run_sql_batch(holder, "BEGIN EXCLUSIVE; INSERT INTO foods (name) VALUES ('x');"));
    }

    void TearDown() override { db::rollback_if_in_transaction(holder); }

    // From here on, each time a statement of the state's connection meets the lock is counted,
    // and the statement gives up at once instead of waiting.
    void count_lock_meetings() { sqlite3_busy_handler(state.conn.get(), give_up, &meetings); }

    static int give_up(void* meetings, int /*attempt*/) {
        ++*static_cast<int*>(meetings);
        return 0;
    }

    db::Connection holder;
    int meetings = 0;
};

TEST_F(LockedFileTest, EachListMeetsTheLockOnceAndAnswersItsError) {
    for (const char* command : {"list_entries", "list_meals"}) {
        SCOPED_TRACE(command);
        meetings = 0;
        count_lock_meetings();
        EXPECT_EQ(call(command, R"({"args":{"from":"2025-01-01","to":"2025-12-31"}})"), "ERR:database is locked");
        EXPECT_EQ(meetings, 1);
    }
}

TEST_F(LockedFileTest, DbInfoMeetsTheLockOnceAndCountsZero) {
    count_lock_meetings();
    const std::string zeros = R"({"db_path":)" + ipc::json_string(db_file.string()) +
                              R"(,"employees":0,"projects":0,"foods":0,"entries":0,"meals":0,"using_fallback":false})";
    EXPECT_EQ(call("debug_db_info"), zeros);
    EXPECT_EQ(meetings, 1);

    // Once the file is free, the counts are read again and nothing is left open.
    ASSERT_TRUE(db::run_sql_batch(holder, "ROLLBACK"));
    EXPECT_EQ(call("debug_db_info"), R"({"db_path":)" + ipc::json_string(db_file.string()) +
                                         R"(,"employees":0,"projects":0,"foods":1,"entries":1,"meals":1,)"
                                         R"("using_fallback":false})");
    EXPECT_NE(sqlite3_get_autocommit(state.conn.get()), 0);
}

TEST_F(LockedFileTest, DbInfoWaitsForTheLockAndKeepsItsTimeout) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_NE(call("debug_db_info").find(R"("foods":0)"), std::string::npos);
    const auto waited = std::chrono::steady_clock::now() - started;
    const std::chrono::milliseconds timeout(db::busy_timeout_ms);
    // With the connection's own handler it does wait for the lock (how often it waits is counted
    // above; an upper bound in time would depend on how busy the machine is).
    EXPECT_GE(waited, timeout * 4 / 5);
    // The connection waits its full timeout again afterwards.
    EXPECT_EQ(query_int("PRAGMA busy_timeout"), db::busy_timeout_ms);
}

}  // namespace
}  // namespace hourloom::testing
