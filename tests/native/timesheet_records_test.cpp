// Reading the timesheet and report argument records, through the dispatcher.
#include "timesheet_test_fixture.hpp"

namespace hourloom::testing {
namespace {

// Describes one refused request: the exact error the reply must carry.
struct RefusedCase {
    const char* command;
    const char* args;   // the whole arguments object
    const char* error;  // the full reply text
};

// gtest uses PrintTo to show the command and arguments of a failing parameter instead of raw
// bytes.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.command << " " << c.args; }

class RefusedArgumentsTest : public TimesheetFixture, public ::testing::WithParamInterface<RefusedCase> {};

// Besides the exact error text, the test expects count("timesheet_meals") to stay 0, so a refused
// request leaves no partial write behind.
TEST_P(RefusedArgumentsTest, RejectsWithTheReadingErrorAndStoresNothing) {
    EXPECT_EQ(call(GetParam().command, GetParam().args), std::string("ERR:") + GetParam().error);
    EXPECT_EQ(count("timesheet_meals"), 0);
}

// PAYLOAD_ERR is the prefix shared by every save_timesheet payload error. DAY uses string literal
// concatenation to place a rows value inside a payload with one day for employee 3 in week
// 2025-W02, so each case only has to spell out its rows.
#define PAYLOAD_ERR "invalid args `payload` for command `save_timesheet`: "
#define DAY(rows) R"({"payload":{"employee_id":"3","week":"2025-W02","days":[{"date":"2025-01-06","rows":)" rows "}]}}"

// Payload records can be read as objects or as fixed-length arrays. An array that is too short
// reports the expected element count, one that is too long reports "expected fewer elements", and
// a type error names the value found and the type expected. Numbers in strings and ids given as
// integers are not converted.
INSTANTIATE_TEST_SUITE_P(
    Save, RefusedArgumentsTest,
    ::testing::Values(
        RefusedCase{"save_timesheet", "{}",
                    "invalid args `payload` for command `save_timesheet`: command save_timesheet missing required key payload"},
        RefusedCase{"save_timesheet", R"({"payload":null})",
                    PAYLOAD_ERR "invalid type: null, expected struct SaveTimesheetPayload"},
        RefusedCase{"save_timesheet", DAY(R"([{"project_id":5,"hours":8,"overtime":0}])"),
                    PAYLOAD_ERR "invalid type: integer `5`, expected a string"},
        RefusedCase{"save_timesheet", DAY(R"([["7",8]])"),
                    PAYLOAD_ERR "invalid length 2, expected struct RowInput with 3 elements"},
        RefusedCase{"save_timesheet", DAY(R"([["7",8,0,1]])"),
                    PAYLOAD_ERR "invalid length 4, expected fewer elements in array"},
        RefusedCase{"save_timesheet", DAY(R"([{"project_id":"7","hours":"8","overtime":0}])"),
                    PAYLOAD_ERR "invalid type: string \"8\", expected f64"},
        RefusedCase{"save_timesheet", DAY(R"([{"project_id":"7","overtime":0}])"), PAYLOAD_ERR "missing field `hours`"},
        RefusedCase{"save_timesheet", DAY(R"([{"project_id":"7","hours":1}])"), PAYLOAD_ERR "missing field `overtime`"},
        RefusedCase{"save_timesheet", DAY(R"([{"project_id":"7","hours":1,"overtime":0}, 7])"),
                    PAYLOAD_ERR "invalid type: integer `7`, expected struct RowInput"},
        RefusedCase{"save_timesheet", DAY(R"({})"), PAYLOAD_ERR "invalid type: map, expected a sequence"},
        RefusedCase{"save_timesheet", R"({"payload":{"employee_id":"3","week":"w","days":[{"date":"2025-01-06"}]}})",
                    PAYLOAD_ERR "missing field `rows`"},
        RefusedCase{"save_timesheet", R"({"payload":{"employee_id":"3","week":"w","days":[{"food_id":"1"}]}})",
                    PAYLOAD_ERR "missing field `date`"},
        RefusedCase{"save_timesheet", R"({"payload":{"employee_id":"3","week":"w","days":["2025-01-06"]}})",
                    PAYLOAD_ERR "invalid type: string \"2025-01-06\", expected struct DayInput"},
        RefusedCase{"save_timesheet", R"({"payload":{"employee_id":"3","week":"w","days":[["2025-01-06",null]]}})",
                    PAYLOAD_ERR "invalid length 2, expected struct DayInput with 3 elements"},
        RefusedCase{"save_timesheet", R"({"payload":{"employee_id":"3","days":[]}})", PAYLOAD_ERR "missing field `week`"},
        RefusedCase{"save_timesheet", R"({"payload":{"employeeId":"3","week":"w","days":[]}})",
                    PAYLOAD_ERR "missing field `employee_id`"},
        RefusedCase{"save_timesheet", R"({"payload":["3","w"]})",
                    PAYLOAD_ERR "invalid length 2, expected struct SaveTimesheetPayload with 3 elements"},
        // A later day's fault refuses the whole payload, so the valid first day is not stored either.
        RefusedCase{"save_timesheet",
                    R"({"payload":["3","w",[["2025-01-06",null,[]],["2025-01-07",null,[[null,"x",0]]]]]})",
                    PAYLOAD_ERR "invalid type: string \"x\", expected f64"}));

// An object that gives a field under both its snake_case name and its camelCase alias is refused
// as a duplicate. A bare string is not accepted in place of the record.
INSTANTIATE_TEST_SUITE_P(
    Load, RefusedArgumentsTest,
    ::testing::Values(
        RefusedCase{"get_timesheet", R"({"args":{"employee_id":"3","employeeId":"3","dates":[]}})",
                    "invalid args `args` for command `get_timesheet`: duplicate field `employee_id`"},
        RefusedCase{"get_timesheet", R"({"args":{"employee_id":"3","dates":["2025-01-06",5]}})",
                    "invalid args `args` for command `get_timesheet`: invalid type: integer `5`, expected a string"},
        RefusedCase{"get_timesheet", R"({"args":{"employee_id":"3"}})",
                    "invalid args `args` for command `get_timesheet`: missing field `dates`"},
        RefusedCase{"get_timesheet", R"({"args":["3"]})",
                    "invalid args `args` for command `get_timesheet`: invalid length 1, expected struct "
                    "GetTimesheetArgs with 2 elements"},
        RefusedCase{"get_timesheet", R"({"args":"3"})",
                    "invalid args `args` for command `get_timesheet`: invalid type: string \"3\", expected struct "
                    "GetTimesheetArgs"}));

// In array form, ListEntriesArgs, ListMealsArgs, ProjectCostArgs and PayrollArgs take two elements
// and ProjectCostFilteredArgs takes four. A project_id given as null still counts as a duplicate
// of projectId. A misspelled top-level key such as "arg" is reported as the missing required key
// args.
INSTANTIATE_TEST_SUITE_P(
    Reports, RefusedArgumentsTest,
    ::testing::Values(
        RefusedCase{"list_entries", R"({"args":{}})", "invalid args `args` for command `list_entries`: missing field `from`"},
        RefusedCase{"list_entries", R"({"args":{"from":"2025-01-01"}})",
                    "invalid args `args` for command `list_entries`: missing field `to`"},
        RefusedCase{"list_entries", R"({"args":["2025-01-01"]})",
                    "invalid args `args` for command `list_entries`: invalid length 1, expected struct ListEntriesArgs "
                    "with 2 elements"},
        RefusedCase{"list_entries", R"({"args":["a","b","c"]})",
                    "invalid args `args` for command `list_entries`: invalid length 3, expected fewer elements in array"},
        RefusedCase{"list_meals", R"({"args":1})",
                    "invalid args `args` for command `list_meals`: invalid type: integer `1`, expected struct ListMealsArgs"},
        RefusedCase{"list_meals", R"({"args":["a"]})",
                    "invalid args `args` for command `list_meals`: invalid length 1, expected struct ListMealsArgs "
                    "with 2 elements"},
        RefusedCase{"report_project_costs", R"({"args":[]})",
                    "invalid args `args` for command `report_project_costs`: invalid length 0, expected struct "
                    "ProjectCostArgs with 2 elements"},
        RefusedCase{"report_project_costs_filtered", R"({"args":{"from":"a","to":"b","employee_id":"1","employeeId":"1"}})",
                    "invalid args `args` for command `report_project_costs_filtered`: duplicate field `employee_id`"},
        RefusedCase{"report_project_costs_filtered", R"({"args":{"from":"a","to":"b","projectId":"1","project_id":null}})",
                    "invalid args `args` for command `report_project_costs_filtered`: duplicate field `project_id`"},
        RefusedCase{"report_project_costs_filtered", R"({"args":{"from":"a","to":"b","project_id":7}})",
                    "invalid args `args` for command `report_project_costs_filtered`: invalid type: integer `7`, "
                    "expected a string"},
        RefusedCase{"report_project_costs_filtered", R"({"args":["a"]})",
                    "invalid args `args` for command `report_project_costs_filtered`: invalid length 1, expected "
                    "struct ProjectCostFilteredArgs with 4 elements"},
        RefusedCase{"report_project_costs_filtered", R"({"args":["a","b",null,null,null]})",
                    "invalid args `args` for command `report_project_costs_filtered`: invalid length 5, expected "
                    "fewer elements in array"},
        RefusedCase{"report_payroll_overtime", R"({"args":{"from":1,"to":"b"}})",
                    "invalid args `args` for command `report_payroll_overtime`: invalid type: integer `1`, expected a "
                    "string"},
        RefusedCase{"report_payroll_overtime", R"({"args":null})",
                    "invalid args `args` for command `report_payroll_overtime`: invalid type: null, expected struct "
                    "PayrollArgs"},
        RefusedCase{"report_payroll_overtime", R"({"arg":{"from":"a","to":"b"}})",
                    "invalid args `args` for command `report_payroll_overtime`: command report_payroll_overtime "
                    "missing required key args"}));

#undef DAY
#undef PAYLOAD_ERR

class RecordFormsTest : public TimesheetFixture {
protected:
    // The fixture's seed_master_data runs before each test in this suite.
    void SetUp() override { seed_master_data(); }
};

// One save mixes the array and object forms and has unknown members at every level, such as state,
// app, note and extra. The loads below then read back in both forms.
TEST_F(RecordFormsTest, ArrayFormsAndOmittedOptionalsReadLikeObjects) {
    // Array forms throughout, null for no meal and no project, unknown members skipped.
    ASSERT_EQ(call("save_timesheet",
                   R"({"state":1,"app":2,"payload":["3","2025-W02",[["2025-01-06",null,[["7",8,2],[null,0,0]]],)"
                   R"({"date":"2025-01-07","rows":[{"hours":0,"overtime":0,"note":"x"}],"extra":true}]]})"),
              "null");
    // Neither zero-hour row without a project reads back, so the second day comes back with no
    // rows. food_id is null where no meal was given, and hours come back as the floats 8.0 and
    // 2.0.
    const std::string expected =
        R"([{"date":"2025-01-06","food_id":null,"rows":[{"project_id":"7","hours":8.0,"overtime":2.0}]},)"
        R"({"date":"2025-01-07","food_id":null,"rows":[]}])";
    // The array form lists the employee id first and the dates second.
    EXPECT_EQ(call("get_timesheet", R"({"args":["3",["2025-01-06","2025-01-07"]]})"), expected);
    // employeeId is accepted as the camelCase name of employee_id and gives the same reply.
    EXPECT_EQ(call("get_timesheet", R"({"args":{"employeeId":"3","dates":["2025-01-06","2025-01-07"]}})"), expected);
    // Object members may come in any order and unknown ones such as x are skipped. The two forms'
    // replies are compared with each other, not with fixed text.
    EXPECT_EQ(call("list_meals", R"({"args":["2025-01-06","2025-01-07"]})"),
              call("list_meals", R"({"args":{"to":"2025-01-07","from":"2025-01-06","x":0}})"));
    // The payroll report reads its array form and its object form to the same record, shown by
    // equal replies.
    EXPECT_EQ(call("report_payroll_overtime", R"({"args":["2025-01-06","2025-01-07"]})"),
              call("report_payroll_overtime", R"({"args":{"from":"2025-01-06","to":"2025-01-07"}})"));
}

}  // namespace
}  // namespace hourloom::testing
