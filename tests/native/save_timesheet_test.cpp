// save_timesheet through the dispatcher on a real SQLite file.
#include "timesheet_test_fixture.hpp"

namespace hourloom::testing {
namespace {

// Every test starts from the seeded employees, grades and projects.
class SaveTimesheetTest : public TimesheetFixture {
protected:
    void SetUp() override { seed_master_data(); }
};

// Row ids read ts-<date>-<employee>-<row index>. With the seed, employee 3 has grade 1 at 20 €/h
// and an overtime rate of 25 €/h. Cost is the full 8 h × 20 = 160 €, and overtime cost is 2 × 25 =
// 50 €.
TEST_F(SaveTimesheetTest, FreezesGradeRateOvertimeRateAndCosts) {
    ASSERT_EQ(save("3", "[" + day("2025-01-06", R"([{"project_id":"7","hours":8,"overtime":2}])", R"("5")") + "]"),
              "null");
    EXPECT_EQ(query_text("SELECT id FROM timesheet_entries"), "ts-2025-01-06-3-0");
    EXPECT_EQ(query_int("SELECT applied_grade_id FROM timesheet_entries"), 1);
    EXPECT_EQ(query_real("SELECT hours FROM timesheet_entries"), 8.0);
    EXPECT_EQ(query_real("SELECT overtime FROM timesheet_entries"), 2.0);
    EXPECT_EQ(query_real("SELECT hours_decimal FROM timesheet_entries"), 8.0);
    EXPECT_EQ(query_real("SELECT applied_rate_eur_h FROM timesheet_entries"), 20.0);
    EXPECT_EQ(query_real("SELECT cost_eur FROM timesheet_entries"), 160.0);
    EXPECT_EQ(query_real("SELECT applied_overtime_rate_eur_h FROM timesheet_entries"), 25.0);
    EXPECT_EQ(query_real("SELECT overtime_cost_eur FROM timesheet_entries"), 50.0);
    EXPECT_EQ(query_text("SELECT food_id FROM timesheet_meals WHERE employee_id = '3'"), "5");
}

// Products that are not whole cents: freezing and storing round nothing, and a later open (whose
// repair would set a wrongly rounded cost right again) is not needed to see it.
TEST_F(SaveTimesheetTest, FrozenRatesAndCostsAreStoredUnrounded) {
    // 0.75 × 31.25 = 23.4375 and 0.25 × 31.25 = 7.8125; both keep more than two decimals.
    // `list_entries` reports the same values.
    exec("UPDATE grades SET rate_eur_h = 31.25 WHERE id = 1; UPDATE employees SET overtime_rate_eur_h = 31.25 WHERE id = 3");
    ASSERT_EQ(save("3", "[" + day("2025-01-06", R"([{"project_id":"7","hours":0.75,"overtime":0.25}])") + "]"),
              "null");
    EXPECT_EQ(query_real("SELECT applied_rate_eur_h FROM timesheet_entries"), 31.25);
    EXPECT_EQ(query_real("SELECT cost_eur FROM timesheet_entries"), 23.4375);
    EXPECT_EQ(query_real("SELECT applied_overtime_rate_eur_h FROM timesheet_entries"), 31.25);
    EXPECT_EQ(query_real("SELECT overtime_cost_eur FROM timesheet_entries"), 7.8125);
    EXPECT_EQ(call("list_entries", R"({"args":{"from":"2025-01-06","to":"2025-01-06"}})"),
              R"([{"employee_id":"3","project_id":"7","work_date":"2025-01-06","hours":0.75,"overtime":0.25,)"
              R"("hours_decimal":0.75,"cost_eur":23.4375}])");
}

// Rates with a third decimal, which a rounding to cents at the freeze would change.
TEST_F(SaveTimesheetTest, FrozenRatesKeepEveryDecimal) {
    // Compared with the same double products, so a rounding of 46.8825 to 46.88 would fail the
    // test.
    exec("UPDATE grades SET rate_eur_h = 31.255 WHERE id = 1; UPDATE employees SET overtime_rate_eur_h = 24.125 WHERE id = 3");
    ASSERT_EQ(save("3", "[" + day("2025-01-06", R"([{"project_id":"7","hours":1.5,"overtime":0.5}])") + "]"), "null");
    EXPECT_EQ(query_real("SELECT applied_rate_eur_h FROM timesheet_entries"), 31.255);
    EXPECT_EQ(query_real("SELECT cost_eur FROM timesheet_entries"), 1.5 * 31.255);
    EXPECT_EQ(query_real("SELECT applied_overtime_rate_eur_h FROM timesheet_entries"), 24.125);
    EXPECT_EQ(query_real("SELECT overtime_cost_eur FROM timesheet_entries"), 0.5 * 24.125);
}

// Employee 4 has no grade, so the rate and the cost are 0. Overtime is still charged at the
// employee's own rate: 2 h × 30 = 60 €.
TEST_F(SaveTimesheetTest, EmployeeWithoutGradeGetsNoRateButOwnOvertimeRate) {
    ASSERT_EQ(save("4", "[" + day("2025-01-06", R"([{"project_id":"7","hours":8,"overtime":2}])") + "]"), "null");
    EXPECT_EQ(count("timesheet_entries", "applied_grade_id IS NULL AND applied_rate_eur_h = 0 AND cost_eur = 0"), 1);
    EXPECT_EQ(query_real("SELECT overtime_cost_eur FROM timesheet_entries"), 60.0);
}

// An empty employee id gives the id "ts-2025-01-06--0", and every rate and cost is 0.
TEST_F(SaveTimesheetTest, UnknownEmployeeIsStoredAsSentWithoutRates) {
    ASSERT_EQ(save("", "[" + day("2025-01-06", R"([{"project_id":"7","hours":8,"overtime":2}])") + "]"), "null");
    EXPECT_EQ(query_text("SELECT id FROM timesheet_entries"), "ts-2025-01-06--0");
    EXPECT_EQ(count("timesheet_entries",
                    "applied_grade_id IS NULL AND applied_rate_eur_h = 0 AND applied_overtime_rate_eur_h = 0 "
                    "AND cost_eur = 0 AND overtime_cost_eur = 0 AND hours_decimal = 8"),
              1);
}

// A faulty third day and the message the call must return for it.
struct RowCheckCase {
    const char* rows;
    const char* error;
};

// Keeps the listed test names short and stable.
void PrintTo(const RowCheckCase& c, std::ostream* out) { *out << c.rows; }

// Each case is the third day of a call whose first two days are valid: nothing of the call
// may remain, and data stored before the call must survive unchanged.
class RowCheckTest : public SaveTimesheetTest, public ::testing::WithParamInterface<RowCheckCase> {};

// The first save stores project 8 and meal "1" on 2025-01-06. The failing call would replace that
// day, so the check shows that its replacement was undone too.
TEST_P(RowCheckTest, FailsWithDateAndRowAndRollsBackTheWholeCall) {
    ASSERT_EQ(save("3", "[" + day("2025-01-06", R"([{"project_id":"8","hours":4,"overtime":0}])", R"("1")") + "]"),
              "null");
    const std::string days = "[" + day("2025-01-06", R"([{"project_id":"7","hours":8,"overtime":1}])", R"("2")") +
                             "," + day("2025-01-07", R"([{"project_id":"7","hours":6,"overtime":0}])", R"("2")") +
                             "," + day("2025-01-08", GetParam().rows) + "]";
    EXPECT_EQ(save("3", days), std::string("ERR:") + GetParam().error);
    EXPECT_EQ(count("timesheet_entries"), 1);
    EXPECT_EQ(count("timesheet_entries", "work_date = '2025-01-06' AND project_id = '8' AND hours = 4"), 1);
    EXPECT_EQ(count("timesheet_meals"), 1);
    EXPECT_EQ(query_text("SELECT food_id FROM timesheet_meals"), "1");
}

// Negative hours trigger the "greater than" message, since 0 > -1. With no project as well, that
// message still wins, so this check comes before the project check. Rows are numbered from 1 over
// all sent rows.
INSTANTIATE_TEST_SUITE_P(
    Messages, RowCheckTest,
    ::testing::Values(
        RowCheckCase{R"([{"hours":8,"overtime":0}])",
                     "Am 2025-01-08 (Zeile 1): Stunden eingetragen, aber kein Projekt gewählt."},
        RowCheckCase{R"([{"project_id":" \t ","hours":8,"overtime":0}])",
                     "Am 2025-01-08 (Zeile 1): Stunden eingetragen, aber kein Projekt gewählt."},
        RowCheckCase{R"([{"project_id":null,"hours":0,"overtime":1}])",
                     "Am 2025-01-08 (Zeile 1): Stunden eingetragen, aber kein Projekt gewählt."},
        RowCheckCase{R"([{"project_id":"7","hours":8,"overtime":-1}])",
                     "Am 2025-01-08 (Zeile 1): Überstunden dürfen nicht negativ sein."},
        RowCheckCase{R"([{"project_id":"7","hours":2,"overtime":3}])",
                     "Am 2025-01-08 (Zeile 1): Überstunden dürfen nicht größer als die Arbeitszeit sein."},
        RowCheckCase{R"([{"project_id":"7","hours":-1,"overtime":0}])",
                     "Am 2025-01-08 (Zeile 1): Überstunden dürfen nicht größer als die Arbeitszeit sein."},
        RowCheckCase{R"([{"hours":-1,"overtime":0}])",
                     "Am 2025-01-08 (Zeile 1): Überstunden dürfen nicht größer als die Arbeitszeit sein."},
        // Empty rows before the faulty one still count, so the number matches the page's row.
        RowCheckCase{R"([{"hours":0,"overtime":0},{"project_id":"7","hours":0,"overtime":0},{"hours":3,"overtime":0}])",
                     "Am 2025-01-08 (Zeile 3): Stunden eingetragen, aber kein Projekt gewählt."},
        // The first failing row of the day is reported.
        RowCheckCase{R"([{"project_id":"7","hours":1,"overtime":-2},{"hours":3,"overtime":0}])",
                     "Am 2025-01-08 (Zeile 1): Überstunden dürfen nicht negativ sein."}));

// The trigger refuses the second day. The first day is undone with it, and SQLite's message is
// returned without a prefix.
TEST_F(SaveTimesheetTest, DatabaseFailureRollsBackEarlierDaysAndReturnsSqliteText) {
    exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON timesheet_entries WHEN NEW.project_id = '8' "
        "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END;");
    const std::string days = "[" + day("2025-01-06", R"([{"project_id":"7","hours":8,"overtime":0}])", R"("2")") +
                             "," + day("2025-01-07", R"([{"project_id":"8","hours":8,"overtime":0}])") + "]";
    EXPECT_EQ(save("3", days), "ERR:refused by trigger");
    EXPECT_EQ(count("timesheet_entries"), 0);
    EXPECT_EQ(count("timesheet_meals"), 0);
    // The connection is usable again: no transaction was left open.
    EXPECT_EQ(save("3", "[" + day("2025-01-06", R"([{"project_id":"7","hours":8,"overtime":0}])") + "]"), "null");
    EXPECT_EQ(count("timesheet_entries"), 1);
}

// " 7 " is stored trimmed as '7'. The empty second row is skipped but keeps its index, so the ids
// end in -0 and -2.
TEST_F(SaveTimesheetTest, StoresOnlyRowsWithProjectAndTimeAtTheirSentPositions) {
    const std::string rows =
        R"([{"project_id":" 7 ","hours":8,"overtime":0},{"project_id":"8","hours":0,"overtime":0},)"
        R"({"project_id":"8","hours":1.5,"overtime":0.5}])";
    ASSERT_EQ(save("3", "[" + day("2025-01-06", rows) + "]"), "null");
    EXPECT_EQ(count("timesheet_entries"), 2);
    EXPECT_EQ(count("timesheet_entries", "id = 'ts-2025-01-06-3-0' AND row_index = 0 AND project_id = '7'"), 1);
    EXPECT_EQ(count("timesheet_entries", "id = 'ts-2025-01-06-3-2' AND row_index = 2 AND project_id = '8'"), 1);
}

// Every day gets a meal row, even with no entries. " 4 " is stored untrimmed, while a blank,
// missing or omitted food id becomes NULL.
TEST_F(SaveTimesheetTest, FoodIdIsStoredAsSentUnlessBlank) {
    const std::string days = "[" + day("2025-01-06", "[]", R"(" 4 ")") + "," + day("2025-01-07", "[]", R"(" \t")") +
                             "," + day("2025-01-08", "[]") + "," + R"({"date":"2025-01-09","rows":[]})" + "]";
    ASSERT_EQ(save("3", days), "null");
    EXPECT_EQ(count("timesheet_meals"), 4);
    EXPECT_EQ(query_text("SELECT food_id FROM timesheet_meals WHERE work_date = '2025-01-06'"), " 4 ");
    EXPECT_EQ(count("timesheet_meals", "food_id IS NULL"), 3);
    EXPECT_EQ(count("timesheet_entries"), 0);
}

// Saving the day again with only empty rows removes its entries and clears the meal. The other day
// keeps the 20 €/h frozen when it was saved.
TEST_F(SaveTimesheetTest, SavingADayAgainReplacesItAndLeavesOtherDays) {
    ASSERT_EQ(save("3", "[" + day("2025-01-06", R"([{"project_id":"7","hours":8,"overtime":0},{"project_id":"8","hours":1,"overtime":0}])", R"("2")") +
                            "," + day("2025-01-07", R"([{"project_id":"7","hours":5,"overtime":0}])") + "]"),
              "null");
    // The grade's rate rises before the first day is saved again with its rows all empty.
    exec("UPDATE grades SET rate_eur_h = 30 WHERE id = 1");
    ASSERT_EQ(save("3", "[" + day("2025-01-06", R"([{"hours":0,"overtime":0}])") + "]"), "null");
    EXPECT_EQ(count("timesheet_entries", "work_date = '2025-01-06'"), 0);
    EXPECT_EQ(count("timesheet_meals", "work_date = '2025-01-06' AND food_id IS NULL"), 1);
    EXPECT_EQ(query_real("SELECT applied_rate_eur_h FROM timesheet_entries WHERE work_date = '2025-01-07'"), 20.0);

    // The new save freezes the raised rate: 2 × 30 = 60 €. The other day stays at 5 × 20 = 100 €.
    ASSERT_EQ(save("3", "[" + day("2025-01-06", R"([{"project_id":"7","hours":2,"overtime":0}])") + "]"), "null");
    EXPECT_EQ(query_real("SELECT cost_eur FROM timesheet_entries WHERE work_date = '2025-01-06'"), 60.0);
    EXPECT_EQ(query_real("SELECT cost_eur FROM timesheet_entries WHERE work_date = '2025-01-07'"), 100.0);
}

// The second copy of the date replaces the first: only its project 8 row and meal "2" remain.
TEST_F(SaveTimesheetTest, RepeatedDateInOneCallKeepsTheLaterDay) {
    const std::string days = "[" + day("2025-01-06", R"([{"project_id":"7","hours":8,"overtime":0}])", R"("1")") +
                             "," + day("2025-01-06", R"([{"project_id":"8","hours":3,"overtime":0}])", R"("2")") + "]";
    ASSERT_EQ(save("3", days), "null");
    EXPECT_EQ(count("timesheet_entries"), 1);
    EXPECT_EQ(count("timesheet_entries", "project_id = '8' AND hours = 3"), 1);
    EXPECT_EQ(query_text("SELECT food_id FROM timesheet_meals"), "2");
}

// An empty day list stores nothing, and the next save still works.
TEST_F(SaveTimesheetTest, EmptyDaysCommitsNothingAndRepliesNull) {
    EXPECT_EQ(save("3", "[]"), "null");
    EXPECT_EQ(count("timesheet_entries"), 0);
    EXPECT_EQ(count("timesheet_meals"), 0);
    EXPECT_EQ(save("3", "[" + day("2025-01-06", R"([{"project_id":"7","hours":1,"overtime":0}])") + "]"), "null");
}

// Without the employees table, the save still succeeds. The rates and costs become 0, while the
// hours and the overtime are kept.
TEST_F(SaveTimesheetTest, WithoutEmployeesTableRatesAreResetAndOvertimeKept) {
    exec("DROP TABLE employees");
    ASSERT_EQ(save("3", "[" + day("2025-01-06", R"([{"project_id":"7","hours":8,"overtime":2}])") + "]"), "null");
    EXPECT_EQ(count("timesheet_entries",
                    "applied_grade_id IS NULL AND applied_rate_eur_h = 0 AND applied_overtime_rate_eur_h = 0 "
                    "AND hours_decimal = 8 AND cost_eur = 0 AND overtime_cost_eur = 0 AND overtime = 2"),
              1);
}

}  // namespace
}  // namespace hourloom::testing
