// debug_db_info and get_app_version.
#include <gtest/gtest.h>

#include "app/app_db_info.hpp"
#include "base/identity.hpp"
#include "ipc/json_writer.hpp"
#include "test_support.hpp"

namespace hourloom::testing {
namespace {

// Each test gets a fresh database and command state from CommandFixture; `call` runs a named
// command and returns its reply text, and `exec` runs raw SQL against the same connection.
class AppDbInfoTest : public CommandFixture {
protected:
    // Builds the whole expected reply: db_path first, the counts fragment verbatim, then
    // using_fallback. Because the reply is compared as one string, any change in key order fails
    // the test. For example, expected("\"employees\":0", true) gives {"db_path":<quoted
    // db_file>,"employees":0,"using_fallback":true}.
    std::string expected(const std::string& counts, bool fallback = false) {
        return R"({"db_path":)" + ipc::json_string(db_file.string()) + "," + counts +
               R"(,"using_fallback":)" + (fallback ? "true" : "false") + "}";
    }
};

TEST_F(AppDbInfoTest, CountsEveryTableInOrderArchivedRowsIncluded) {
    EXPECT_EQ(call("debug_db_info"), expected(R"("employees":0,"projects":0,"foods":0,"entries":0,"meals":0)"));

    // Archived rows are counted like any other: two employees (one archived) and one archived
    // project give 2 and 1. A meal with a NULL food_id still counts as a row.
    exec(
        "INSERT INTO employees (name, is_archived) VALUES ('A', 0), ('B', 1);"
        "INSERT INTO projects (name, is_archived) VALUES ('P', 1);"
        "INSERT INTO foods (name) VALUES ('F1'), ('F2'), ('F3');"
        "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id) VALUES "
        "('e1', '1', '2025-01-06', 0, '1');"
        "INSERT INTO timesheet_meals (employee_id, work_date, food_id) VALUES ('1', '2025-01-06', '1'), "
        "('2', '2025-01-06', NULL);");
    // Arguments are never looked at.
    EXPECT_EQ(call("debug_db_info", R"({"state":1,"args":[]})"),
              expected(R"("employees":2,"projects":1,"foods":3,"entries":1,"meals":2)"));

    // A dropped table counts as 0 and does not fail the command; the other tables keep their
    // counts.
    exec("DROP TABLE timesheet_entries; DROP TABLE timesheet_meals;");
    EXPECT_EQ(call("debug_db_info"), expected(R"("employees":2,"projects":1,"foods":3,"entries":0,"meals":0)"));
}

TEST_F(AppDbInfoTest, ShowsTheFallbackFlagAndAPathThatIsNotUtf8) {
    // The flag is read from the state each time the command runs, so setting it here is enough.
    state.using_fallback = true;
    EXPECT_EQ(call("debug_db_info"), expected(R"("employees":0,"projects":0,"foods":0,"entries":0,"meals":0)", true));

#ifdef _WIN32
    // Windows paths are UTF-16: what cannot be shown there is an unpaired surrogate.
    state.db_path = std::filesystem::path(
        L"/daten/a\xD800"
        L"b\xDC00"
        L"c.sqlite3");
#else
    // Bytes that are not valid UTF-8 in the path.
    state.db_path = std::filesystem::path(
        "/daten/a\xFF"
        "b\xC3"
        "c.sqlite3");
#endif
    // Each invalid unit becomes the same replacement sequence, so db_path stays valid JSON text
    // while the rest of the path is kept.
    EXPECT_EQ(call("debug_db_info"),
              "{\"db_path\":\"/daten/a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD"
              "c.sqlite3\",\"employees\":0,\"projects\":0,"
              "\"foods\":0,\"entries\":0,\"meals\":0,\"using_fallback\":true}");
}

TEST_F(AppDbInfoTest, CountRowsAnswersZeroForWhatCannotBeCounted) {
    // The view has a row to see through it, yet count_rows gives 0 for it, just as for a name with
    // no table at all.
    exec("CREATE VIEW employees_view AS SELECT * FROM employees; INSERT INTO employees (name) VALUES ('A');");
    EXPECT_EQ(app::count_rows(state.conn, "employees"), 1);
    EXPECT_EQ(app::count_rows(state.conn, "employees_view"), 0);  // not a table
    EXPECT_EQ(app::count_rows(state.conn, "missing"), 0);
}

TEST_F(AppDbInfoTest, AppVersionIsThePackageVersion) {
    // The reply is the version as a JSON string, whether the arguments are absent or null.
    const std::string version = "\"" + std::string(identity::version) + "\"";
    EXPECT_EQ(call("get_app_version"), version);
    EXPECT_EQ(call("get_app_version", "null"), version);
}

}  // namespace
}  // namespace hourloom::testing
