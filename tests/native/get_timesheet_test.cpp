// get_timesheet through the dispatcher on a real SQLite file.
#include "timesheet_test_fixture.hpp"

namespace hourloom::testing {
namespace {

// SetUp is replaced by seed_master_data alone.
class GetTimesheetTest : public TimesheetFixture {
protected:
    void SetUp() override { seed_master_data(); }

    // employee and dates_json are spliced raw; dates_json must already be a JSON array.
    std::string load(const std::string& employee, const std::string& dates_json) {
        return call("get_timesheet", R"({"args":{"employee_id":")" + employee + R"(","dates":)" + dates_json + "}}");
    }

    // The reply form of a day with no meal and no rows.
    static std::string empty_day(const std::string& date) {
        return R"({"date":")" + date + R"(","food_id":null,"rows":[]})";
    }
};

// The reply follows the request order 08, 07, 06, not date order. The second row, with no project
// and zero hours, does not come back, and the rows that do have no gap. Whole numbers come back as
// 8.0, and the meal " 4 " keeps its blanks.
TEST_F(GetTimesheetTest, ReturnsSavedWeekInRequestOrderWithDenseRows) {
    const std::string rows =
        R"([{"project_id":"7","hours":8,"overtime":2},{"hours":0,"overtime":0},{"project_id":"8","hours":0.25,"overtime":0}])";
    ASSERT_EQ(save("3", "[" + day("2025-01-06", rows, R"(" 4 ")") + "," +
                            day("2025-01-08", R"([{"project_id":"8","hours":3,"overtime":0}])") + "]"),
              "null");
    // Another employee's rows on the same days never show.
    ASSERT_EQ(save("4", "[" + day("2025-01-06", R"([{"project_id":"7","hours":1,"overtime":0}])", R"("9")") + "]"),
              "null");

    EXPECT_EQ(load("3", R"(["2025-01-08","2025-01-07","2025-01-06"])"),
              R"([{"date":"2025-01-08","food_id":null,"rows":[{"project_id":"8","hours":3.0,"overtime":0.0}]},)" +
                  empty_day("2025-01-07") +
                  R"(,{"date":"2025-01-06","food_id":" 4 ","rows":[{"project_id":"7","hours":8.0,"overtime":2.0},)"
                  R"({"project_id":"8","hours":0.25,"overtime":0.0}]}])");
}

TEST_F(GetTimesheetTest, WeekWithNothingStoredGivesSixEmptyDays) {
    const char* dates[] = {"2025-01-06", "2025-01-07", "2025-01-08", "2025-01-09", "2025-01-10", "2025-01-11"};
    std::string request = "[", expected = "[";
    for (const char* date : dates) {
        // Adds a comma before every item after the first; size() > 1 means something follows the
        // opening bracket.
        if (request.size() > 1) request += ",", expected += ",";
        request += std::string("\"") + date + "\"";
        expected += empty_day(date);
    }
    EXPECT_EQ(load("3", request + "]"), expected + "]");
}

// When a date is asked for twice, the stored day fills only its first position; the second gets an
// empty day.
TEST_F(GetTimesheetTest, RepeatedDateIsFilledOnlyAtItsFirstPosition) {
    ASSERT_EQ(save("3", "[" + day("2025-01-06", R"([{"project_id":"7","hours":8,"overtime":0}])", R"("2")") + "]"),
              "null");
    EXPECT_EQ(load("3", R"(["2025-01-06","2025-01-06"])"),
              R"([{"date":"2025-01-06","food_id":"2","rows":[{"project_id":"7","hours":8.0,"overtime":0.0}]},)" +
                  empty_day("2025-01-06") + "]");
}

// The 12th is not asked for. Its meal "3" is the only place "\"3\"" could appear, since the reply
// carries no employee id.
TEST_F(GetTimesheetTest, UnrequestedDayBetweenTwoWeeksIsLeftOut) {
    const std::string one_row = R"([{"project_id":"7","hours":1,"overtime":0}])";
    ASSERT_EQ(save("3", "[" + day("2025-01-11", one_row) + "," + day("2025-01-12", one_row, R"("3")") + "," +
                            day("2025-01-13", one_row) + "]"),
              "null");
    const std::string reply = load("3", R"(["2025-01-11","2025-01-13"])");
    EXPECT_EQ(reply.find("2025-01-12"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("\"3\""), std::string::npos) << reply;
    EXPECT_NE(reply.find(R"({"date":"2025-01-13","food_id":null,"rows":[{"project_id":"7")"), std::string::npos);
}

// A project of only blanks comes back as null, a blank meal as null, and a NULL meal on the 7th as
// an empty day.
TEST_F(GetTimesheetTest, BlankStoredMealAndProjectComeBackAsNull) {
    exec(
        "INSERT INTO timesheet_meals VALUES ('3', '2025-01-06', ' \t'), ('3', '2025-01-07', NULL);"
        "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours, overtime) "
        "VALUES ('x', '3', '2025-01-06', 0, '  ', 2, 0)");
    EXPECT_EQ(load("3", R"(["2025-01-06","2025-01-07"])"),
              R"([{"date":"2025-01-06","food_id":null,"rows":[{"project_id":null,"hours":2.0,"overtime":0.0}]},)" +
                  empty_day("2025-01-07") + "]");
}

// " 3" does not match the stored "3", so the day is empty.
TEST_F(GetTimesheetTest, EmployeeIdIsComparedExactly) {
    ASSERT_EQ(save("3", "[" + day("2025-01-06", R"([{"project_id":"7","hours":8,"overtime":0}])", R"("2")") + "]"),
              "null");
    EXPECT_EQ(load(" 3", R"(["2025-01-06"])"), "[" + empty_day("2025-01-06") + "]");
}

// With both tables gone, an empty list still answers "[]". One date fails on timesheet_meals, so
// meals are read first. rfind(…, 0) == 0 is a prefix check.
TEST_F(GetTimesheetTest, EmptyDatesAnswersWithoutTouchingTheDatabase) {
    exec("DROP TABLE timesheet_entries; DROP TABLE timesheet_meals;");
    EXPECT_EQ(load("3", "[]"), "[]");
    EXPECT_EQ(load("3", R"(["2025-01-06"])").rfind("ERR:no such table: timesheet_meals", 0), 0u);
}

// 'viel' in hours fails at index 2 of the entry columns read.
TEST_F(GetTimesheetTest, StoredValueOfWrongStorageClassFailsWithColumnError) {
    exec(
        "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours, overtime) "
        "VALUES ('x', '3', '2025-01-06', 0, '7', 'viel', 0)");
    EXPECT_EQ(load("3", R"(["2025-01-06"])"), "ERR:Invalid column type Text at index: 2, name: hours");
    // A day inside the range but not asked for is left out before the rest of its row is read.
    exec("INSERT INTO timesheet_meals VALUES ('3', '2025-01-06', X'34')");
    // The range from the 5th to the 7th covers the 6th, yet both bad rows of the 6th are skipped
    // without an error.
    EXPECT_EQ(load("3", R"(["2025-01-07","2025-01-05"])"),
              "[" + empty_day("2025-01-07") + "," + empty_day("2025-01-05") + "]");
    // Asked for directly, the 6th fails on the meal's blob, not the entry's text, so the meal is
    // read first.
    EXPECT_EQ(load("3", R"(["2025-01-06"])"), "ERR:Invalid column type Blob at index: 1, name: food_id");
}

}  // namespace
}  // namespace hourloom::testing
