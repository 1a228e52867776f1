// The seven timesheet and report commands answered by the hourloom-ipc command host.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "db/schema.hpp"
#include "test_support.hpp"

namespace hourloom::testing {
namespace {

// Runs the real hourloom-ipc program end to end. The database is prepared directly, the program
// finds it through settings.json in the scratch app data folder, and nine request lines must yield
// nine reply lines in the same order.
TEST(TimesheetIpcTest, SaveLoadListsAndReportsThroughTheCommandHost) {
    ScratchHome home;
    ScratchDir dir;
    const auto db_file = dir / "firma.sqlite3";
    {
        auto conn = db::open_db(db_file.string());
        ASSERT_TRUE(conn) << conn.error();
        ASSERT_TRUE(db::ensure_timesheet_schema(*conn));
        ASSERT_TRUE(db::run_sql_batch(
            *conn,
            "INSERT INTO grades (id, name, rate_eur_h) VALUES (1, 'Geselle', 20);"
            "INSERT INTO employees (id, name, grade_id, overtime_rate_eur_h) VALUES (3, 'Anna', 1, 25);"
            "INSERT INTO projects (id, name) VALUES (7, 'Dach');"));
    }
    // ScratchHome does not create the app folder, so it is made here before settings.json is
    // written.
    std::filesystem::create_directories(home.app_data_dir());
    std::ofstream(home.app_data_dir() / "settings.json") << ipc::Json{{"db_path", db_file.string()}}.dump();

    // The second save puts hours on a row with no project and is refused, so only the 2025-01-06
    // day is stored. The last request sends a bytes payload where an args value is expected.
    const auto replies = run_ipc(
        dir,
        {R"({"cmd":"save_timesheet","args":{"payload":{"employee_id":"3","week":"2025-W02","days":[)"
         R"({"date":"2025-01-06","food_id":"2","rows":[{"project_id":"7","hours":8,"overtime":2}]}]}}})",
         R"({"cmd":"save_timesheet","args":{"payload":{"employee_id":"3","week":"2025-W02","days":[)"
         R"({"date":"2025-01-07","rows":[{"hours":8,"overtime":0}]}]}}})",
         R"({"cmd":"get_timesheet","args":{"args":{"employeeId":"3","dates":["2025-01-06"]}}})",
         R"({"cmd":"list_entries","args":{"args":{"from":"2025-01-01","to":"2025-01-31"}}})",
         R"({"cmd":"list_meals","args":{"args":["2025-01-01","2025-01-31"]}})",
         R"({"cmd":"report_project_costs","args":{"args":{"from":"2025-01-01","to":"2025-01-31"}}})",
         R"({"cmd":"report_project_costs_filtered","args":{"args":{"from":"2025-01-01","to":"2025-01-31","projectId":" 7 "}}})",
         R"({"cmd":"report_payroll_overtime","args":{"args":{"from":"2025-01-01","to":"2025-01-31"}}})",
         R"({"cmd":"report_payroll_overtime","bytes":"AAE="})"});

    // The figures follow from the seeded rates: 8 hours at grade rate 20 cost 160.0. Payroll
    // splits the 8 hours into 6 normal and 2 overtime hours, and 2 overtime hours at 25 cost 50.0.
    // The filtered report's projectId " 7 ", spaces included, still matches project 7.
    const std::vector<std::string> expected = {
        R"({"ok":null})",
        R"({"err":"Am 2025-01-07 (Zeile 1): Stunden eingetragen, aber kein Projekt gewählt."})",
        R"({"ok":[{"date":"2025-01-06","food_id":"2","rows":[{"project_id":"7","hours":8.0,"overtime":2.0}]}]})",
        R"({"ok":[{"employee_id":"3","project_id":"7","work_date":"2025-01-06","hours":8.0,"overtime":2.0,)"
        R"("hours_decimal":8.0,"cost_eur":160.0}]})",
        R"({"ok":[{"employee_id":"3","work_date":"2025-01-06","food_id":"2"}]})",
        R"({"ok":[{"project_id":"7","project_name":"Dach","hours_total":8.0,"cost_total":160.0}]})",
        R"({"ok":[{"project_id":"7","project_name":"Dach","hours_total":8.0,"cost_total":160.0}]})",
        R"({"ok":[{"employee_id":"3","employee_name":"Anna","hours_total":8.0,"hours_normal_total":6.0,)"
        R"("overtime_hours_total":2.0,"overtime_rate_avg":25.0,"overtime_cost_total":50.0}]})",
        "{\"err\":\"invalid args `args` for command `report_payroll_overtime`: command report_payroll_overtime "
        "expected a value for key args but the IPC call used a bytes payload\"}"};
    EXPECT_EQ(replies, expected);
}

}  // namespace
}  // namespace hourloom::testing
