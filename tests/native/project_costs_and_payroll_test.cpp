// report_project_costs(_filtered) and report_payroll_overtime through the dispatcher.
#include <algorithm>
#include <array>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>

#include "ipc/json_writer.hpp"
#include "timesheet/timesheet_sql.hpp"
#include "timesheet_test_fixture.hpp"

namespace hourloom::testing {
namespace {

// Adds helpers that write timesheet rows straight into the database and that call the two plain
// reports with a named `from`/`to` argument object.
class ReportTest : public TimesheetFixture {
protected:
    // Builds the INSERT by joining text: `row_index` is always 0 and `hours_decimal` repeats
    // `hours`. `std::to_string` writes numbers with six decimals (1.5 becomes 1.500000), and the
    // string arguments go between single quotes as they are.
    void entry(const std::string& employee, const std::string& date, const std::string& project, double hours,
               double overtime, double cost, double overtime_cost) {
        // Static, so the counter is shared by every test in the process; ids `e1`, `e2`, … never
        // repeat within one run.
        static int next_id = 0;
        exec(
            "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours, "
            "overtime, hours_decimal, cost_eur, overtime_cost_eur) VALUES ('e" +
            std::to_string(++next_id) +
            "', '" + employee + "', '" + date + "', 0, '" + project + "', " + std::to_string(hours) + ", " +
            std::to_string(overtime) + ", " + std::to_string(hours) + ", " + std::to_string(cost) + ", " +
            std::to_string(overtime_cost) + ")");
    }

    // Sends the dates as the `from` and `to` members of `args`, pasted into the JSON without
    // escaping.
    std::string costs(const std::string& from, const std::string& to) {
        return call("report_project_costs", R"({"args":{"from":")" + from + R"(","to":")" + to + R"("}})");
    }

    std::string payroll(const std::string& from, const std::string& to) {
        return call("report_payroll_overtime", R"({"args":{"from":")" + from + R"(","to":")" + to + R"("}})");
    }
};

// Project 3 sums 1.5 + 1 hours and 30 + 20 €, giving 2.5 h and 50 €; its 2025-02-01 entry lies
// past `to` and is left out. Zaun and bau tie at 40 €, and byte order puts 'Z' (0x5A) before 'b'
// (0x62), so Zaun comes first; a case-blind order would swap them.
TEST_F(ReportTest, ProjectCostsOrderByCostThenNameInByteOrder) {
    exec("INSERT INTO projects (id, name) VALUES (1, 'bau'), (2, 'Zaun'), (3, 'Aal')");
    entry("3", "2025-01-06", "1", 2, 0, 40, 0);
    entry("3", "2025-01-06", "2", 1, 0, 40, 0);
    entry("4", "2025-01-07", "3", 1.5, 0, 30, 0);
    entry("4", "2025-01-31", "3", 1, 0, 20, 0);
    entry("4", "2025-02-01", "3", 100, 0, 2000, 0);
    EXPECT_EQ(costs("2025-01-06", "2025-01-31"),
              R"([{"project_id":"3","project_name":"Aal","hours_total":2.5,"cost_total":50.0},)"
              R"({"project_id":"2","project_name":"Zaun","hours_total":1.0,"cost_total":40.0},)"
              R"({"project_id":"1","project_name":"bau","hours_total":2.0,"cost_total":40.0}])");
    // A range whose start lies after its end gives an empty array, not an error.
    EXPECT_EQ(costs("2025-02-01", "2025-01-31"), "[]");
    // The filtered report breaks the tie in the same byte order, with and without a filter.
    for (const char* filter : {"", R"(,"employee_id":"3")", R"(,"employee_id":null,"project_id":" ")"}) {
        // The three filters: none; employee 3, who owns both tied entries; and a null employee
        // with a blank project id, which must not narrow the result.
        const std::string reply = call("report_project_costs_filtered",
                                       std::string(R"({"args":{"from":"2025-01-06","to":"2025-01-31")") + filter + "}}");
        const std::string zaun = R"("project_name":"Zaun")", bau = R"("project_name":"bau")";
        // Checked first because `find` returning npos would make the order comparison below
        // meaningless.
        ASSERT_NE(reply.find(bau), std::string::npos) << filter << reply;
        EXPECT_LT(reply.find(zaun), reply.find(bau)) << filter << reply;
    }
    // With no filter members, the filtered report must match the plain one byte for byte.
    EXPECT_EQ(call("report_project_costs_filtered", R"({"args":{"from":"2025-01-06","to":"2025-01-31"}})"),
              costs("2025-01-06", "2025-01-31"));
}

// Uses the projects from `seed_master_data`, among them 7 (Dach) and 8 (Keller). Project 7
// collects "7", "07" and " 7x": 1 + 2 + 4 = 7 h and 10 + 20 + 40 = 70 €. Blank, empty and "abc"
// texts match no project, so their 24 h are not reported anywhere.
TEST_F(ReportTest, ProjectIdsJoinThroughSqliteCast) {
    seed_master_data();
    exec("INSERT INTO projects (id, name, is_archived) VALUES (9, 'Archiv', 1), (10, 'Weg', 0)");
    entry("3", "2025-01-06", "7", 1, 0, 10, 0);
    entry("3", "2025-01-06", "07", 2, 0, 20, 0);
    entry("3", "2025-01-06", " 7x", 4, 0, 40, 0);  // leading blank and trailing text: still project 7
    entry("3", "2025-01-06", "   ", 8, 0, 80, 0);  // blank: counted for nothing
    entry("3", "2025-01-06", "", 8, 0, 80, 0);
    entry("3", "2025-01-06", "abc", 8, 0, 80, 0);  // CAST gives 0: no project
    entry("3", "2025-01-06", "9", 1, 0, 5, 0);     // archived projects count
    entry("3", "2025-01-06", "10", 1, 0, 5, 0);
    entry("99", "2025-01-06", "8", 1, 0, 6, 0);  // the employee does not matter
    // The entry for project 10 stays behind after its project row is gone; the join drops it
    // rather than listing it without a name.
    exec("DELETE FROM projects WHERE id = 10");
    EXPECT_EQ(costs("2025-01-06", "2025-01-06"),
              R"([{"project_id":"7","project_name":"Dach","hours_total":7.0,"cost_total":70.0},)"
              R"({"project_id":"8","project_name":"Keller","hours_total":1.0,"cost_total":6.0},)"
              R"({"project_id":"9","project_name":"Archiv","hours_total":1.0,"cost_total":5.0}])");
}

// One run of the filtered report: the extra argument members and the expected listing in reply
// order.
struct FilterCase {
    const char* args;      // the members after from and to
    const char* projects;  // the listed "id:cost" pairs
};

// Prints the case in gtest failure output; empty args show as "no filter".
void PrintTo(const FilterCase& c, std::ostream* out) { *out << (*c.args ? c.args : "no filter"); }

// Employee 3 books 30 € on "7", and employee 12 books 20 € on "8" and 15 € on "07". Without a
// filter, project 7 therefore totals 45 € and comes before project 8.
class FilteredCostTest : public ReportTest, public ::testing::WithParamInterface<FilterCase> {
protected:
    void SetUp() override {
        seed_master_data();
        entry("3", "2025-01-06", "7", 1, 0, 30, 0);
        entry("12", "2025-01-06", "8", 1, 0, 20, 0);
        entry("12", "2025-01-06", "07", 1, 0, 15, 0);
    }
};

// Reads each reply row back into an "id:cost " pair so that the order and the sums are compared in
// one string.
TEST_P(FilteredCostTest, FiltersOnTrimmedStoredTexts) {
    auto rows = ipc::Json::parse(call("report_project_costs_filtered",
                                      std::string(R"({"args":{"from":"2025-01-06","to":"2025-01-06")") +
                                          GetParam().args + "}}"));
    std::string listed;
    for (const auto& row : rows) listed += row["project_id"].get<std::string>() + ":" +
                                           ipc::format_json_number(row["cost_total"].get<double>()) + " ";
    EXPECT_EQ(listed, GetParam().projects);
}

// Null values and blank texts, including the no-break space U+00A0, act as no filter. " 12 " and
// "3 " are trimmed before matching. The camelCase keys are accepted too. The project filter
// compares the stored text, not the cast number: for employee 12, "7" finds nothing because the
// entry is stored as "07", while "07" finds it.
INSTANTIATE_TEST_SUITE_P(
    Filters, FilteredCostTest,
    ::testing::Values(FilterCase{"", "7:45.0 8:20.0 "},
                      FilterCase{R"(,"employee_id":null,"project_id":null)", "7:45.0 8:20.0 "},
                      FilterCase{R"(,"employee_id":"","project_id":" \t\u00a0")", "7:45.0 8:20.0 "},
                      FilterCase{R"(,"employee_id":" 12 ")", "8:20.0 7:15.0 "},
                      FilterCase{R"(,"employeeId":"12","projectId":"7")", ""},
                      FilterCase{R"(,"employeeId":"12","projectId":"07")", "7:15.0 "},
                      FilterCase{R"(,"project_id":"7")", "7:30.0 "},
                      FilterCase{R"(,"employee_id":"3 ")", "7:30.0 "}));

// The array form is positional: from, to, employee, project. Here a null employee with project "8"
// leaves Keller alone.
TEST_F(ReportTest, FilteredReportAcceptsShortArrayForm) {
    seed_master_data();
    entry("3", "2025-01-06", "7", 1, 0, 30, 0);
    entry("4", "2025-01-06", "8", 1, 0, 20, 0);
    EXPECT_EQ(call("report_project_costs_filtered", R"({"args":["2025-01-06","2025-01-06"]})"),
              costs("2025-01-06", "2025-01-06"));
    EXPECT_EQ(call("report_project_costs_filtered", R"({"args":["2025-01-06","2025-01-06",null,"8"]})"),
              R"([{"project_id":"8","project_name":"Keller","hours_total":1.0,"cost_total":20.0}])");
}

// The report as first written: one CAST join per entry, then the sums per project.
constexpr std::string_view per_entry_join_costs =
    "SELECT p.id, p.name, SUM(te.hours) AS hours_total, SUM(te.cost_eur) AS cost_total "
    "FROM timesheet_entries te JOIN projects p ON p.id = CAST(te.project_id AS INTEGER) "
    "WHERE te.work_date BETWEEN ?1 AND ?2 AND te.project_id IS NOT NULL AND TRIM(te.project_id) <> '' "
    "AND (?3 IS NULL OR te.employee_id = ?3) AND (?4 IS NULL OR te.project_id  = ?4) "
    "GROUP BY p.id, p.name ORDER BY cost_total DESC, p.name ASC";

// Holds the four selected columns. The defaulted `==` compares the doubles exactly, so the two
// queries must produce bit-equal sums.
struct CostRow {
    std::int64_t id;
    std::string name;
    double hours;
    double cost;
    bool operator==(const CostRow&) const = default;
};

// Gives readable values when two row vectors differ.
void PrintTo(const CostRow& row, std::ostream* out) {
    *out << row.id << " " << row.name << " " << ipc::format_json_number(row.hours) << " "
         << ipc::format_json_number(row.cost);
}

TEST_F(ReportTest, ProjectCostsMatchThePerEntryJoinOnAFileWithTies) {
    // Projects 1 to 4 share one cost (two of them also one name); project 5 is stored under three
    // texts; the rest get sums of inexact decimals, so a changed summation would show.
    exec(
        "INSERT INTO projects (id, name) VALUES (1, 'Zaun'), (2, 'bau'), (3, 'Dach'), (4, 'Dach'), "
        "(5, 'Keller'), (6, 'Aal'), (7, 'aal'), (8, 'Zaun'), (9, 'Öl')");
    // A fixed seed makes the generated file the same on every run.
    std::mt19937 random(31);
    std::string rows;
    int id = 0;
    // "5", "05" and " 5x" all cast to project 5. "" and "abc" match no project, and "404" has no
    // project row. "1" is spread over projects 1 to 4 below.
    const char* texts[] = {"1", "5", "05", " 5x", "6", "7", "8", "9", "", "abc", "404"};
    for (int day = 1; day <= 28; ++day) {
        // Zero-padded day numbers keep the text dates in order for `BETWEEN`.
        const std::string date = "2025-02-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
        for (int employee = 1; employee <= 12; ++employee) {
            for (int row = 0; row < 3; ++row) {
                // Hours run from 0.00 to 9.99 in hundredths. The rate grows with the employee:
                // employee 1 pays 17.3 + 0.71 = 18.01 €/h.
                const double hours = static_cast<double>(random() % 1000) / 100.0;
                const double cost = hours * (17.3 + static_cast<double>(employee) * 0.71);
                const char* text = texts[random() % std::size(texts)];
                // Projects 1 to 4 all take the same entries, so their sums are equal to the bit.
                const std::vector<std::string> targets =
                    std::string(text) == "1" ? std::vector<std::string>{"1", "2", "3", "4"}
                                             : std::vector<std::string>{text};
                // Each target gets its own row id, so a "1" draw adds four rows with the same
                // hours and cost.
                for (const std::string& target : targets) {
                    if (!rows.empty()) rows += ',';
                    rows.append("('t").append(std::to_string(++id)).append("','").append(std::to_string(employee));
                    rows.append("','").append(date).append("',").append(std::to_string(row)).append(",'");
                    rows.append(target).append("',").append(ipc::format_json_number(hours)).append(",");
                    rows.append(ipc::format_json_number(cost)).append(")");
                }
            }
        }
    }
    // All generated rows go in through one multi-row INSERT.
    exec(
        "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours, cost_eur) "
        "VALUES " +
        rows);

    using Params = std::array<db::Value, 4>;
    // Runs one query with the four bound parameters and reads every row into a CostRow. A prepare
    // or read failure is recorded as a test failure and leaves the result empty.
    auto report = [&](std::string_view sql, const Params& p) {
        std::vector<CostRow> out;
        auto stmt = db::prepare_query(state.conn, sql, {p[0], p[1], p[2], p[3]});
        EXPECT_TRUE(stmt) << stmt.error();
        if (!stmt) return out;
        auto rows = db::collect_rows<CostRow>(*stmt, [](db::Statement& row, CostRow& cost) {
            return db::read_columns(row, {&cost.id, &cost.name, &cost.hours, &cost.cost});
        });
        EXPECT_TRUE(rows) << rows.error();
        if (rows) out = std::move(rows).value();
        return out;
    };
    // Filter sets: the whole month; a part of it; employee 7 only; the project text "05", which
    // matches only entries stored as exactly that text; and a start after the end, which gives no
    // rows.
    const Params filters[] = {
        {db::text("2025-02-01"), db::text("2025-02-28"), db::Null{}, db::Null{}},
        {db::text("2025-02-03"), db::text("2025-02-17"), db::Null{}, db::Null{}},
        {db::text("2025-02-01"), db::text("2025-02-28"), db::text("7"), db::Null{}},
        {db::text("2025-02-01"), db::text("2025-02-28"), db::Null{}, db::text("05")},
        {db::text("2025-03-01"), db::text("2025-02-28"), db::Null{}, db::Null{}},
    };
    // The reference query from above and the shipped query must agree on the rows and on their
    // order for every filter set.
    for (const auto& params : filters) {
        const auto expected = report(per_entry_join_costs, params);
        EXPECT_EQ(report(timesheet::sql::project_costs_filtered, params), expected);
    }
    const auto whole = report(per_entry_join_costs, filters[0]);
    // The file holds the ties it is meant to: projects 1 to 4 next to each other at one cost (3
    // and 4 also of one name), so the order among them rests on the tie-breaks alone.
    ASSERT_EQ(whole.size(), 9u);
    // Projects 1 to 4 share one cost and the order is by cost first, so the first row with an id
    // up to 4 starts a block of all four.
    const auto tied = std::find_if(whole.begin(), whole.end(), [](const CostRow& row) { return row.id <= 4; });
    ASSERT_GE(std::distance(tied, whole.end()), 4);
    std::vector<std::int64_t> tied_ids;
    // Every row in the block must carry the block's first cost exactly, and together they must be
    // ids 1 to 4.
    for (auto row = tied; row != tied + 4; ++row) {
        tied_ids.push_back(row->id);
        EXPECT_EQ(row->cost, tied->cost);
    }
    std::sort(tied_ids.begin(), tied_ids.end());
    EXPECT_EQ(tied_ids, (std::vector<std::int64_t>{1, 2, 3, 4}));
}

// Anna has 8 + 5 = 13 h, of which 2 + 1 = 3 h are overtime, leaving 10 normal hours. Overtime cost
// is 40 + 26 = 66 €, and the average rate is 66 / 3 = 22 €/h, weighted by hours; a plain mean of
// 20 and 26 would give 23. Bernd has no entries and still gets a row of zeros.
TEST_F(ReportTest, PayrollWeighsOvertimeRatesByHours) {
    seed_master_data();
    entry("3", "2025-01-06", "7", 8, 2, 160, 40);  // 2 h at 20 €/h
    entry("3", "2025-01-07", "7", 5, 1, 100, 26);  // 1 h at 26 €/h
    entry("3", "2025-02-01", "7", 9, 9, 0, 900);   // outside the period
    EXPECT_EQ(payroll("2025-01-01", "2025-01-31"),
              R"([{"employee_id":"3","employee_name":"Anna","hours_total":13.0,"hours_normal_total":10.0,)"
              R"("overtime_hours_total":3.0,"overtime_rate_avg":22.0,"overtime_cost_total":66.0},)"
              R"({"employee_id":"4","employee_name":"Bernd","hours_total":0.0,"hours_normal_total":0.0,)"
              R"("overtime_hours_total":0.0,"overtime_rate_avg":0.0,"overtime_cost_total":0.0}])");
}

// An overtime sum of only 0.000001 h does not count for the rate: `overtime_rate_avg` stays 0 even
// though 5 € of overtime cost was booked.
TEST_F(ReportTest, PayrollWithoutOvertimeHasZeroRate) {
    seed_master_data();
    entry("4", "2025-01-06", "7", 8, 0, 0, 0);
    entry("4", "2025-01-07", "7", 2, 0.000001, 0, 5);  // at the threshold: no division
    auto rows = ipc::Json::parse(payroll("2025-01-06", "2025-01-07"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["employee_name"], "Bernd");
    EXPECT_EQ(rows[1]["overtime_rate_avg"].get<double>(), 0.0);
    EXPECT_EQ(rows[1]["hours_total"].get<double>(), 10.0);
}

// The case-blind order cannot separate "anna" from "Anna", so either order is accepted. "Ärger"
// comes last because its first UTF-8 byte is above every ASCII letter. Archived "Alt" and the
// unknown employee 404 are not listed.
TEST_F(ReportTest, PayrollListsActiveEmployeesByNocaseName) {
    exec(
        "INSERT INTO employees (id, name) VALUES (1, 'Zoe'), (2, 'Ärger'), (3, 'anna'), (4, 'Bernd'),"
        " (5, 'Anna');"
        "INSERT INTO employees (id, name, is_archived) VALUES (6, 'Alt', 1);");
    entry("6", "2025-01-06", "7", 8, 2, 0, 50);
    entry("404", "2025-01-06", "7", 8, 2, 0, 50);
    auto rows = ipc::Json::parse(payroll("2025-01-01", "2025-01-31"));
    std::string names;
    for (const auto& row : rows) names += row["employee_name"].get<std::string>() + " ";
    EXPECT_TRUE(names == "anna Anna Bernd Zoe Ärger " || names == "Anna anna Bernd Zoe Ärger ") << names;

    // Once "Alt" is active again, the row appears with the 8 hours it already had.
    exec("UPDATE employees SET is_archived = 0 WHERE id = 6");
    EXPECT_NE(payroll("2025-01-01", "2025-01-31").find(R"({"employee_id":"6","employee_name":"Alt","hours_total":8.0)"),
              std::string::npos);
}

// When every employee is archived, the report is an empty array.
TEST_F(ReportTest, PayrollWithoutActiveEmployeesIsEmpty) {
    exec("INSERT INTO employees (id, name, is_archived) VALUES (1, 'Alt', 1)");
    EXPECT_EQ(payroll("2025-01-01", "2025-01-31"), "[]");
}

// A blob in the name column makes reading the row fail, and the reply carries that reader error
// behind the "ERR:" prefix.
TEST_F(ReportTest, ReportColumnOfWrongStorageClassFails) {
    exec("INSERT INTO projects (id, name) VALUES (1, X'41')");
    entry("3", "2025-01-06", "1", 1, 0, 10, 0);
    EXPECT_EQ(costs("2025-01-06", "2025-01-06"), "ERR:Invalid column type Blob at index: 1, name: name");
}

}  // namespace
}  // namespace hourloom::testing
