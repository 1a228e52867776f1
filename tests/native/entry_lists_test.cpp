// list_entries and list_meals through the dispatcher on a real SQLite file.
#include "timesheet_test_fixture.hpp"

namespace hourloom::testing {
namespace {

// Adds two helpers to the timesheet fixture: one that inserts a single entry row with fixed
// amounts, and one that sends a date-range command through the dispatcher.
class EntryListTest : public TimesheetFixture {
protected:
    // The id is built as "ts-<date>-<employee>-<row_index>", so each distinct triple gets its own
    // id. Every argument is spliced into the SQL unescaped, so none may contain a single quote.
    // Hours 8, overtime 1.5, hours_decimal 8 and cost 160 are fixed; WritesAllColumnsOfARow
    // expects exactly these values.
    void insert_entry(const std::string& employee, const std::string& date, int row_index,
                      const std::string& project = "7") {
        exec(
            "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours, "
            "overtime, hours_decimal, cost_eur) VALUES ('ts-" +
            date + "-" + employee + "-" +
            std::to_string(row_index) + "', '" + employee + "', '" + date + "', " +
            std::to_string(row_index) + ", '" + project + "', 8, 1.5, 8, 160)");
    }

    // The command gets {"args":{"from":…,"to":…}}. Both dates are spliced into the JSON unescaped.
    std::string range(const std::string& command, const std::string& from, const std::string& to) {
        return call(command, R"({"args":{"from":")" + from + R"(","to":")" + to + R"("}})");
    }

    // The work_date and employee_id of each listed row, "date/employee" joined by blanks.
    std::string listed_keys(const std::string& from, const std::string& to) {
        auto rows = ipc::Json::parse(range("list_entries", from, to));
        std::string keys;
        for (const auto& row : rows) {
            if (!keys.empty()) keys += ' ';
            keys += row["work_date"].get<std::string>() + "/" + row["employee_id"].get<std::string>();
        }
        return keys;
    }
};

TEST_F(EntryListTest, WritesAllColumnsOfARow) {
    insert_entry("3", "2025-01-06", 0);
    EXPECT_EQ(range("list_entries", "2025-01-06", "2025-01-06"),
              R"([{"employee_id":"3","project_id":"7","work_date":"2025-01-06","hours":8.0,"overtime":1.5,)"
              R"("hours_decimal":8.0,"cost_eur":160.0}])");
}

// The rows are inserted out of order, so the expected order must come from the query. "10" sorts
// before "9" because '1' < '9' as text. The three rows of employee 9 on the 6th follow row_index
// 0, 1, 2, which gives projects 7, 7, 8; the 7th comes last.
TEST_F(EntryListTest, OrdersByDateThenEmployeeAsTextThenRowIndex) {
    insert_entry("9", "2025-01-07", 0);
    insert_entry("9", "2025-01-06", 2, "8");
    insert_entry("10", "2025-01-06", 0);
    insert_entry("9", "2025-01-06", 0);
    insert_entry("9", "2025-01-06", 1);
    auto rows = ipc::Json::parse(range("list_entries", "2025-01-01", "2025-01-31"));
    std::string order;
    for (const auto& row : rows) {
        // substr(8) keeps the day part of a YYYY-MM-DD date, e.g. "06" from "2025-01-06".
        order += row["work_date"].get<std::string>().substr(8) + "/" + row["employee_id"].get<std::string>() +
                 "/" + row["project_id"].get<std::string>() + " ";
    }
    EXPECT_EQ(order, "06/10/7 06/9/7 06/9/7 06/9/8 07/9/7 ");
}

// listed is the exact string listed_keys must return for the range from..to.
struct BoundsCase {
    const char* from;
    const char* to;
    const char* listed;
};

// Lets gtest show a case as "from to to" in failure output instead of raw bytes.
void PrintTo(const BoundsCase& c, std::ostream* out) { *out << c.from << " to " << c.to; }

class EntryBoundsTest : public EntryListTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(EntryBoundsTest, BoundsAreInclusiveTextComparisons) {
    for (const char* date : {"2025-01-28", "2025-01-29", "2025-01-30", "2025-01-31", "2025-02-01"}) {
        insert_entry("3", date, 0);
    }
    EXPECT_EQ(listed_keys(GetParam().from, GetParam().to), GetParam().listed);
}

// Traced as text comparisons. A from after to lists nothing. With to "2025-01-3", the 30th is
// excluded because "2025-01-30" is longer than "2025-01-3" with the same prefix and so sorts after
// it, leaving the 28th and 29th. With to "2025-02", "2025-01-31" sorts below it but "2025-02-01"
// sorts above it.
INSTANTIATE_TEST_SUITE_P(
    Ranges, EntryBoundsTest,
    ::testing::Values(BoundsCase{"2025-02-01", "2025-01-31", ""},
                      BoundsCase{"2025-01-30", "2025-01-30", "2025-01-30/3"},
                      BoundsCase{"2025-01-29", "2025-01-31", "2025-01-29/3 2025-01-30/3 2025-01-31/3"},
                      BoundsCase{"2025-01-01", "2025-01-3", "2025-01-28/3 2025-01-29/3"},
                      BoundsCase{"2025-01-31", "2025-02", "2025-01-31/3"}));

// Employee 5 is archived and employee 404 has no employees row, yet both rows are listed. "404"
// comes before "5" because the sort is on text.
TEST_F(EntryListTest, ListsRowsOfAnyEmployeeWhetherKnownOrNot) {
    exec("INSERT INTO employees (id, name, is_archived) VALUES (5, 'Alt', 1)");
    insert_entry("5", "2025-01-06", 0);
    insert_entry("404", "2025-01-06", 0, "999");
    EXPECT_EQ(listed_keys("2025-01-06", "2025-01-06"), "2025-01-06/404 2025-01-06/5");
}

// The text 'teuer' sits in cost_eur, column 6 of the listed columns. The reply is only the error,
// even though the row on the 6th is valid.
TEST_F(EntryListTest, StoredValueOfWrongStorageClassFailsWithoutPartialList) {
    insert_entry("3", "2025-01-06", 0);
    exec(
        "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, cost_eur) "
        "VALUES ('y', '3', '2025-01-07', 0, '7', 'teuer')");
    EXPECT_EQ(range("list_entries", "2025-01-01", "2025-01-31"),
              "ERR:Invalid column type Text at index: 6, name: cost_eur");
}

// An empty or blank food_id becomes null, " 4" keeps its leading blank, and a stored NULL stays
// null. The meal on the 8th lies outside the range. Within a day, employees sort as text, so "10"
// comes before "9".
TEST_F(EntryListTest, MealsKeepStoredTextUnlessBlank) {
    exec(
        "INSERT INTO timesheet_meals VALUES ('9', '2025-01-06', ''), ('10', '2025-01-06', ' \t'),"
        "('3', '2025-01-05', ' 4'), ('3', '2025-01-07', NULL), ('3', '2025-01-08', '2');");
    EXPECT_EQ(range("list_meals", "2025-01-05", "2025-01-07"),
              R"([{"employee_id":"3","work_date":"2025-01-05","food_id":" 4"},)"
              R"({"employee_id":"10","work_date":"2025-01-06","food_id":null},)"
              R"({"employee_id":"9","work_date":"2025-01-06","food_id":null},)"
              R"({"employee_id":"3","work_date":"2025-01-07","food_id":null}])");
}

TEST_F(EntryListTest, MealOfWrongStorageClassFails) {
    // X'34' stores a blob, not text, in food_id.
    exec("INSERT INTO timesheet_meals VALUES ('3', '2025-01-06', X'34')");
    EXPECT_EQ(range("list_meals", "2025-01-06", "2025-01-06"),
              "ERR:Invalid column type Blob at index: 2, name: food_id");
    // With employee_id bad as well, the error still names food_id: it is read first.
    exec("INSERT INTO timesheet_meals VALUES (X'33', '2025-01-07', X'35')");
    EXPECT_EQ(range("list_meals", "2025-01-07", "2025-01-07"), "ERR:Invalid column type Blob at index: 2, name: food_id");
}

// With empty tables, a wide text range answers "[]" for both commands, not an error.
TEST_F(EntryListTest, EmptyDatabaseGivesEmptyArrays) {
    EXPECT_EQ(range("list_entries", "0000", "9999"), "[]");
    EXPECT_EQ(range("list_meals", "0000", "9999"), "[]");
}

}  // namespace
}  // namespace hourloom::testing
