// list_entries and list_meals write each row straight from the statement into a presized reply;
// here their replies are held against the plain form: the rows collected into owned records first,
// then written as a list.
#include <optional>
#include <string>

#include "base/text.hpp"
#include "ipc/json_writer.hpp"
#include "timesheet/report_records.hpp"
#include "timesheet/timesheet_sql.hpp"
#include "timesheet_test_fixture.hpp"

namespace hourloom::testing {
namespace {

struct OwnedEntry {
    std::string employee_id, project_id, work_date;
    double hours = 0, overtime = 0, hours_decimal = 0, cost_eur = 0;
};

struct OwnedMeal {
    std::string employee_id, work_date;
    std::optional<std::string> food_id;
};

class EntryListPlainForm : public TimesheetFixture {
protected:
    // 40 days of twelve employees, three rows each; texts that need escaping or are not ASCII, and
    // stored meals that are blank, absent or text.
    void SetUp() override {
        TimesheetFixture::SetUp();
        exec(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1439) "
            "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours, overtime, "
            "hours_decimal, cost_eur) "
            "SELECT 't' || i, CAST((i / 3) % 12 AS TEXT), date('2025-01-01', '+' || (i / 36) || ' days'), i % 3, "
            "CASE i % 4 WHEN 0 THEN '7' WHEN 1 THEN 'Bau \"Nord\" \\ Süd' WHEN 2 THEN '' ELSE ' 07' END, "
            "(i % 97) / 8.0, (i % 5) * 0.1, (i % 97) / 8.0, (i % 97) * 2.3 FROM n; "
            "INSERT INTO timesheet_meals (employee_id, work_date, food_id) "
            "SELECT employee_id, work_date, CASE CAST(employee_id AS INTEGER) % 4 WHEN 0 THEN NULL "
            "WHEN 1 THEN ' \t' WHEN 2 THEN 'Döner' ELSE '12' END "
            "FROM timesheet_entries WHERE row_index = 0;");
    }

    template <class Row, class Read, class Write>
    std::string plain(std::string_view sql, const std::string& from, const std::string& to, Read read, Write write) {
        auto stmt = db::prepare_query(state.conn, sql, {db::text(from), db::text(to)});
        EXPECT_TRUE(stmt) << stmt.error();
        if (!stmt) return {};
        auto rows = db::collect_rows<Row>(*stmt, read);
        EXPECT_TRUE(rows) << rows.error();
        return rows ? ipc::list_to_json(*rows, write) : std::string();
    }

    std::string listed(const std::string& command, const std::string& from, const std::string& to) {
        return call(command, R"({"args":{"from":")" + from + R"(","to":")" + to + R"("}})");
    }
};

TEST_F(EntryListPlainForm, BothListsAnswerWhatTheRecordsWrittenAsAListAnswer) {
    auto read_entry = [](db::Statement& row, OwnedEntry& entry) {
        return db::read_columns(row, {&entry.employee_id, &entry.project_id, &entry.work_date, &entry.hours,
                                      &entry.overtime, &entry.hours_decimal, &entry.cost_eur});
    };
    auto read_meal = [](db::Statement& row, OwnedMeal& meal) {
        auto status = db::read_columns(row, {&meal.employee_id, &meal.work_date, &meal.food_id});
        if (meal.food_id && is_blank(*meal.food_id)) meal.food_id.reset();
        return status;
    };
    // The whole file, a part of it, one day and a range with nothing in it.
    const std::pair<std::string, std::string> ranges[] = {
        {"2025-01-01", "2025-12-31"}, {"2025-01-10", "2025-01-20"}, {"2025-02-01", "2025-02-01"}, {"2026-01-01", "2026-12-31"}};
    for (const auto& [from, to] : ranges) {
        const std::string entries = listed("list_entries", from, to);
        EXPECT_EQ(entries, plain<OwnedEntry>(timesheet::sql::list_entries, from, to, read_entry,
                                             timesheet::entry_row_to_json<OwnedEntry>))
            << from << " " << to;
        EXPECT_EQ(listed("list_meals", from, to),
                  plain<OwnedMeal>(timesheet::sql::list_meals, from, to, read_meal, timesheet::meal_row_to_json<OwnedMeal>))
            << from << " " << to;
        if (from == "2025-01-01") {
            EXPECT_EQ(ipc::Json::parse(entries).size(), 1440u);
        }
    }
}

}  // namespace
}  // namespace hourloom::testing
