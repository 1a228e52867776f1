/*
 * Exercises the command layer from three sides. Compile-time checks confirm that the adapter pairs
 * each argument reader only with its exact body parameter type. Table-driven calls go through the
 * fixture's call helper and compare reply strings. Other tests use the record and list readers
 * directly. Failing replies appear as text starting with ERR:, and the expected texts pin both
 * which check fires first and its exact wording. A local Sample record, read through read_record,
 * covers the object form, the positional array form, aliases, optional fields and defaulted
 * fields.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "app/dispatcher.hpp"
#include "ipc/arguments.hpp"
#include "ipc/command_adapter.hpp"
#include "test_support.hpp"

namespace hourloom::ipc {
namespace {

using testing::CommandFixture;

// Adds nothing to CommandFixture; it exists so TEST_F cases get the fixture's context and call
// helper.
class DispatcherTest : public CommandFixture {};

// The adapter accepts a reader only for a body parameter of exactly its value type.
static_assert(adapter::reader_fits<const std::string&, text_argument<"id">>);
// A borrowed text reader needs a string_view parameter, while the owned text reader above needs a
// const string reference; the last assert shows that a view is refused for the owned reader.
static_assert(adapter::reader_fits<std::string_view, borrowed_text_argument<"name">>);
static_assert(adapter::reader_fits<bool, flag_argument<"force">>);
// A flag reader fits only bool, so a double parameter is refused.
static_assert(!adapter::reader_fits<double, flag_argument<"force">>);
static_assert(!adapter::reader_fits<std::string_view, text_argument<"id">>);

// Command names match exactly: a capitalized or space-led name is unknown and is echoed verbatim,
// hence the two spaces in that error. Unknown keys are ignored. An args body that is null, an
// array, or lacks the exact key name all report the same missing key. A number written with a
// decimal point, even 5.0, is reported as floating point, not integer.
TEST_F(DispatcherTest, GreetAndTheInterfaceTexts) {
    struct Case {
        const char* command;
        const char* args;
        const char* expected;
    } cases[] = {
        {"greet", R"({"name":"Welt"})", R"("Hallo, Welt!")"},
        {"greet", R"({"name":"a\"b\n"})", R"("Hallo, a\"b\n!")"},
        {"greet", R"({"name":"Welt","state":1,"app":null,"x":[]})", R"("Hallo, Welt!")"},
        {"Greet", R"({"name":"Welt"})", "ERR:Command Greet not found"},
        {" greet", R"({"name":"Welt"})", "ERR:Command  greet not found"},
        {"greet", "{}", "ERR:invalid args `name` for command `greet`: command greet missing required key name"},
        {"greet", "null", "ERR:invalid args `name` for command `greet`: command greet missing required key name"},
        {"greet", R"(["Welt"])", "ERR:invalid args `name` for command `greet`: command greet missing required key name"},
        {"greet", R"({"Name":"Welt"})", "ERR:invalid args `name` for command `greet`: command greet missing required key name"},
        {"greet", R"({"name":5})", "ERR:invalid args `name` for command `greet`: invalid type: integer `5`, expected a borrowed string"},
        {"greet", R"({"name":-5})", "ERR:invalid args `name` for command `greet`: invalid type: integer `-5`, expected a borrowed string"},
        {"greet", R"({"name":2.5})", "ERR:invalid args `name` for command `greet`: invalid type: floating point `2.5`, expected a borrowed string"},
        {"greet", R"({"name":5.0})", "ERR:invalid args `name` for command `greet`: invalid type: floating point `5.0`, expected a borrowed string"},
        {"greet", R"({"name":null})", "ERR:invalid args `name` for command `greet`: invalid type: null, expected a borrowed string"},
        {"greet", R"({"name":true})", "ERR:invalid args `name` for command `greet`: invalid type: boolean `true`, expected a borrowed string"},
        {"greet", R"({"name":[1]})", "ERR:invalid args `name` for command `greet`: invalid type: sequence, expected a borrowed string"},
        {"greet", R"({"name":{}})", "ERR:invalid args `name` for command `greet`: invalid type: map, expected a borrowed string"},
    };
    // The streamed command and args label the failing row, since every row runs inside one test.
    for (const auto& c : cases) EXPECT_EQ(call(c.command, c.args), c.expected) << c.command << " " << c.args;
}

// A body of raw bytes cannot supply a JSON key, so greet answers with a failing reply naming the
// bytes payload.
TEST_F(DispatcherTest, BytesBodyIsRefusedByCommandsWithJsonArguments) {
    Request request{"greet", Bytes{1, 2, 3}};
    auto reply = app::dispatch_command(context, request);
    // The reply must be present before ok and text are read; its text carries the message without
    // the ERR: marker that call's strings show.
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->text,
              "invalid args `name` for command `greet`: command greet expected a value for key name "
              "but the IPC call used a bytes payload");
}

// The set lists all thirty-six names. The multiset keeps duplicates, so a name registered twice
// counts 2 and fails the last loop, while a name outside the set fails inside the first loop.
TEST(CommandTable, HoldsEachOfTheThirtySixNamesOnce) {
    const std::set<std::string_view> expected = {
        "greet", "get_employees", "get_employees_ex", "add_employee", "delete_employee",
        "delete_employee_checked", "archive_employee", "get_projects", "get_projects_ex",
        "add_project", "delete_project", "delete_project_checked", "archive_project", "get_foods",
        "add_food", "delete_food", "debug_db_info", "get_grades", "add_grade", "update_grade",
        "delete_grade", "set_employee_grade", "set_employee_overtime_rate", "is_first_start",
        "confirm_default_db_path", "install_update_msi", "get_app_version", "save_timesheet",
        "get_timesheet", "list_entries", "list_meals", "report_project_costs",
        "report_project_costs_filtered", "report_payroll_overtime", "set_db_path", "retry_db_connect"};
    std::multiset<std::string_view> names;
    for (const auto& entry : app::command_table()) {
        EXPECT_TRUE(expected.count(entry.name)) << "unexpected command " << entry.name;
        names.insert(entry.name);
    }
    for (auto name : expected) EXPECT_EQ(names.count(name), 1u) << name;
}

// A two-field record with a second name, an optional and a defaulted field, read the way every
// argument record is.
struct Sample {
    // Accepted under either employee_id or employeeId; both in one object is a duplicate error
    // reported under the first name.
    std::string employee_id;
    // Optional: absent or null both leave it empty, shown as - in the expected texts.
    std::optional<std::string> food_id;
    // Required even though it has a default, so an object without hours fails.
    double hours = 0;
    // Defaulted: it may be left out, and then stays false.
    bool flag = false;
};

// Reads into a local record and moves it into out only on success, so a failing read leaves the
// caller's record as it was.
Status read_sample(const Json& value, Sample& out) {
    Sample s;
    Status status = read_record(value, "Sample",
                                {{"employee_id", "employeeId", Presence::required,
                                  [&](const Json& v) { return read_string(v, s.employee_id); }},
                                 {"food_id", "", Presence::optional,
                                  [&](const Json& v) { return read_optional_string(v, s.food_id); }},
                                 {"hours", "", Presence::required,
                                  [&](const Json& v) { return read_f64(v, s.hours); }},
                                 {"flag", "", Presence::defaulted,
                                  [&](const Json& v) { return read_bool(v, s.flag); }}});
    if (status) out = std::move(s);
    return status;
}

// The object form ignores unknown members and reports the first failing field in ascending key
// order, not in text order. The array form is positional: three elements succeed with flag
// defaulted, but one element or none report the full count of 4. A fifth element is refused only
// after the first four are read, so a bad first element is reported first. Any other JSON kind is
// refused as not a struct.
TEST(RecordReader, ObjectAndArrayFormsWithTheirTexts) {
    struct Case {
        const char* json;
        const char* expected;  // "ok:<employee>|<food or ->|<hours>|<flag>" or the error text
    } cases[] = {
        {R"({"employee_id":"7","hours":8})", "ok:7|-|8|0"},
        {R"({"employeeId":"7","hours":1.5,"food_id":null,"flag":true,"other":{}})", "ok:7|-|1.5|1"},
        {R"({"employee_id":"7","employeeId":"8","hours":1})", "duplicate field `employee_id`"},
        {R"({"hours":1})", "missing field `employee_id`"},
        {R"({})", "missing field `employee_id`"},
        {R"({"employee_id":"7"})", "missing field `hours`"},
        {R"({"employee_id":7,"hours":"x"})", "invalid type: integer `7`, expected a string"},
        // Members are visited in ascending key order: "employee_id" < "hours".
        {R"({"hours":"x","employee_id":7})", "invalid type: integer `7`, expected a string"},
        {R"({"employee_id":"7","hours":"x"})", "invalid type: string \"x\", expected f64"},
        {R"({"employee_id":"7","hours":1,"flag":null})", "invalid type: null, expected a boolean"},
        {R"({"employee_id":"7","hours":1,"food_id":3})", "invalid type: integer `3`, expected a string"},
        {R"(["7",null,2])", "ok:7|-|2|0"},
        {R"(["7","3",2,true])", "ok:7|3|2|1"},
        {R"(["7"])", "invalid length 1, expected struct Sample with 4 elements"},
        {R"([])", "invalid length 0, expected struct Sample with 4 elements"},
        {R"(["7",null,2,true,5])", "invalid length 5, expected fewer elements in array"},
        {R"([7,null,2,true,5])", "invalid type: integer `7`, expected a string"},
        {"null", "invalid type: null, expected struct Sample"},
        {R"("x")", "invalid type: string \"x\", expected struct Sample"},
        {"3", "invalid type: integer `3`, expected struct Sample"},
    };
    for (const auto& c : cases) {
        Sample s;
        Status status = read_sample(Json::parse(c.json), s);
        std::ostringstream got;
        if (status) {
            // hours prints in the stream's default format, so 8 reads as 8 and 1.5 as 1.5.
            got << "ok:" << s.employee_id << "|" << s.food_id.value_or("-") << "|" << s.hours << "|"
                << (s.flag ? 1 : 0);
        } else {
            got << status.error();
        }
        EXPECT_EQ(got.str(), c.expected) << c.json;
    }
}

// Each element passes through the given reader. The first failing element's text is returned
// unchanged, and a non-array body fails before any element is read.
TEST(RecordReader, ListElementsAreReadOneByOne) {
    std::vector<std::string> list;
    EXPECT_TRUE(read_list(Json::parse(R"(["a","b"])"), list, read_string).ok());
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
    auto status = read_list(Json::parse(R"(["a",3])"), list, read_string);
    EXPECT_EQ(status.error(), "invalid type: integer `3`, expected a string");
    EXPECT_EQ(read_list(Json::parse(R"({"a":1})"), list, read_string).error(),
              "invalid type: map, expected a sequence");
}

}  // namespace
}  // namespace hourloom::ipc
