// The four master-data lists: order, row reading, JSON shape, ListArgs and the never-failing rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.hpp"
#include "test_support.hpp"

namespace hourloom::masterdata {
namespace {

using testing::CommandFixture;

// Records every log line as "target: message" while alive.
struct LogCapture {
    // Each entry is prefixed "warn " or "other " by level, so tests can tell warnings apart from
    // any other level.
    std::vector<std::string> lines;
    LogCapture() {
        // The sink lambda holds this, so lines land in this object until the destructor resets
        // logging; Level::info is passed as the level given to set_sink.
        log::set_sink(
            [this](log::Level level, std::string_view target, const std::string& message) {
                lines.push_back(std::string(level == log::Level::warn ? "warn " : "other ") +
                                std::string(target) + ": " + message);
            },
            log::Level::info);
    }
    // Resetting on destruction stops recording when the capture leaves scope, before its vector is
    // gone.
    ~LogCapture() { log::reset(); }
};

class MasterDataLists : public CommandFixture {};

// Lists sort by raw byte value: digits, then capitals, then small letters, then UTF-8 letters such
// as Ä or Ö. The ids sent are not kept: rows are numbered 1, 2, … in the order added, so "3M",
// added fourth, gets id 4 yet is listed first.
TEST_F(MasterDataLists, NamesAreListedInBinaryOrder) {
    for (const char* name : {"anna", "Zoe", "Özlem", "3M"}) {
        call("add_employee", R"({"id":"e","name":")" + std::string(name) + "\"}");
    }
    for (const char* name : {"apple", "Zebra", "Ärger", "7Hof"}) {
        call("add_project", R"({"id":"p","name":")" + std::string(name) + "\"}");
    }
    for (const char* name : {"Salat", "Pizza", "Döner", "2Gang", "Äpfel", "bio"}) {
        call("add_food", R"({"id":"f","name":")" + std::string(name) + "\"}");
    }
    // Grades take their fields inside a nested "args" object, unlike the other three add commands.
    for (const char* name : {"b", "B", "Ä", "1"}) {
        call("add_grade", R"({"args":{"name":")" + std::string(name) + R"(","rate_eur_h":1}})");
    }
    // A new employee is listed with a null grade, not archived, and an overtime rate of 0.0.
    EXPECT_EQ(call("get_employees"),
              R"([{"id":"4","name":"3M","grade_id":null,"is_archived":false,"overtime_rate_eur_h":0.0},)"
              R"({"id":"2","name":"Zoe","grade_id":null,"is_archived":false,"overtime_rate_eur_h":0.0},)"
              R"({"id":"1","name":"anna","grade_id":null,"is_archived":false,"overtime_rate_eur_h":0.0},)"
              R"({"id":"3","name":"Özlem","grade_id":null,"is_archived":false,"overtime_rate_eur_h":0.0}])");
    EXPECT_EQ(call("get_projects"),
              R"([{"id":"4","name":"7Hof","is_archived":false},{"id":"2","name":"Zebra","is_archived":false},)"
              R"({"id":"1","name":"apple","is_archived":false},{"id":"3","name":"Ärger","is_archived":false}])");
    EXPECT_EQ(call("get_foods"),
              R"([{"id":"4","name":"2Gang"},{"id":"3","name":"Döner"},{"id":"2","name":"Pizza"},)"
              R"({"id":"1","name":"Salat"},{"id":"6","name":"bio"},{"id":"5","name":"Äpfel"}])");
    EXPECT_EQ(call("get_grades"),
              R"([{"id":"4","name":"1","rate_eur_h":1.0,"rate_overtime_eur_h":0.0},)"
              R"({"id":"2","name":"B","rate_eur_h":1.0,"rate_overtime_eur_h":0.0},)"
              R"({"id":"1","name":"b","rate_eur_h":1.0,"rate_overtime_eur_h":0.0},)"
              R"({"id":"3","name":"Ä","rate_eur_h":1.0,"rate_overtime_eur_h":0.0}])");
}

// Names are trimmed at both ends of Unicode white space, including escapes such as U+3000, U+00A0,
// U+2029 and U+0085, while inner runs of spaces stay as sent.
TEST_F(MasterDataLists, NamesAreStoredTrimmedOfUnicodeWhiteSpace) {
    struct Case {
        const char* sent;  // JSON string contents
        const char* stored;
    } cases[] = {
        {R"( \tJana Ott \t)", "Jana Ott"},
        {R"(   )", ""},
        {R"(\u3000Kantine\u00a0\u2029)", "Kantine"},
        {R"(\n\u0085\u1680\u2000\u200a\u202f\u205f x)", "x"},
        {R"(Max  Muster)", "Max  Muster"},
        {R"(\u200bZero\u200b)", "\u200bZero\u200b"},  // U+200B is not white space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        // Only quotes are added around the contents, so the JSON escapes in each case are decoded
        // by the command's own parser.
        const std::string name = std::string("\"") + c.sent + "\"";
        // Emptying all four tables each round leaves exactly one row per table, so each
        // single-value query below reads only this case's name.
        exec("DELETE FROM employees; DELETE FROM projects; DELETE FROM foods; DELETE FROM grades;");
        // "null" is the reply of a successful add.
        ASSERT_EQ(call("add_employee", R"({"id":"ignored","name":)" + name + "}"), "null");
        ASSERT_EQ(call("add_project", R"({"id":"ignored","name":)" + name + "}"), "null");
        ASSERT_EQ(call("add_food", R"({"id":"ignored","name":)" + name + "}"), "null");
        ASSERT_EQ(call("add_grade", R"({"args":{"name":)" + name + R"(,"rate_eur_h":1}})"), "null");
        // update_grade rewrites the one grade just added, using the same untrimmed name, so the
        // stored value shows that updates trim as well; query_int supplies that row's id.
        ASSERT_EQ(call("update_grade", R"({"args":{"id":")" +
                                           std::to_string(query_int("SELECT id FROM grades")) +
                                           R"(","name":)" + name + R"(,"rate_eur_h":2}})"),
                  "null");
        EXPECT_EQ(query_text("SELECT name FROM employees"), c.stored);
        EXPECT_EQ(query_text("SELECT name FROM projects"), c.stored);
        EXPECT_EQ(query_text("SELECT name FROM foods"), c.stored);
        EXPECT_EQ(query_text("SELECT name FROM grades"), c.stored);
    }
}

TEST_F(MasterDataLists, UnreadableEmployeeRowsAreLeftOut) {
    // Untyped columns keep every value in the storage class it was written with.
    exec(
        "DROP TABLE employees;"
        "CREATE TABLE employees (id INTEGER PRIMARY KEY, name, is_archived, grade_id, overtime_rate_eur_h);"
        "INSERT INTO employees VALUES (1, 'A', 0, NULL, NULL);"
        "INSERT INTO employees VALUES (2, X'42', 0, NULL, 0);"
        "INSERT INTO employees VALUES (3, CAST(X'43FF' AS TEXT), 0, NULL, 0);"
        "INSERT INTO employees VALUES (4, 'D', 2, 3, 12);"
        "INSERT INTO employees VALUES (5, 'E', 0, '3', 0);"
        "INSERT INTO employees VALUES (6, 'F', 'yes', NULL, 0);"
        "INSERT INTO employees VALUES (7, 'G', 0, NULL, '12');"
        "INSERT INTO employees VALUES (8, 'H', 0, 2.5, 0);"
        "INSERT INTO employees VALUES (9, 'I', 0, NULL, 0.25);");
    // Only rows whose every column has a readable type are listed. Row 1 shows a NULL overtime
    // rate as 0.0; row 4 reads is_archived 2 as true, integer grade 3 as "3" and integer 12 as
    // 12.0; row 9 keeps the real 0.25. Rows are left out for a blob name, text that is not valid
    // UTF-8, a text grade_id or is_archived or overtime rate, or a real grade_id.
    EXPECT_EQ(call("get_employees_ex", R"({"args":{"include_archived":true}})"),
              R"([{"id":"1","name":"A","grade_id":null,"is_archived":false,"overtime_rate_eur_h":0.0},)"
              R"({"id":"4","name":"D","grade_id":"3","is_archived":true,"overtime_rate_eur_h":12.0},)"
              R"({"id":"9","name":"I","grade_id":null,"is_archived":false,"overtime_rate_eur_h":0.25}])");
}

TEST_F(MasterDataLists, UnreadableProjectFoodAndGradeRowsAreLeftOut) {
    // Foreign key checks are off only while the tables are dropped and recreated, and are turned
    // back on at the end.
    exec(
        "PRAGMA foreign_keys = OFF;"
        "DROP TABLE projects; CREATE TABLE projects (id INTEGER PRIMARY KEY, name, is_archived);"
        "INSERT INTO projects VALUES (1, 'A', 0), (2, X'42', 0), (3, 'C', 'no'), (4, 'D', NULL), (5, 'E', 1);"
        "DROP TABLE foods; CREATE TABLE foods (id INTEGER PRIMARY KEY, name);"
        "INSERT INTO foods VALUES (1, 'A'), (2, X'42'), (3, 7), (4, 'D');"
        "DROP TABLE grades; CREATE TABLE grades (id INTEGER PRIMARY KEY, name, rate_eur_h, rate_overtime_eur_h);"
        "INSERT INTO grades VALUES (1, 'A', 20, NULL), (2, 'B', NULL, 0), (3, 'C', '12', 0),"
        " (4, 'D', 18.5, 'x'), (5, 'E', 12, 7), (6, X'46', 1, 1);"
        "PRAGMA foreign_keys = ON;");
    // Projects drop the blob name, the text flag 'no' and the NULL flag, and [true] lists archived
    // row 5 too. Foods drop the blob name and the integer name 7. Grades drop a NULL rate, a text
    // rate, a text overtime rate and a blob name, while row 1's NULL overtime rate reads as 0.0.
    EXPECT_EQ(call("get_projects_ex", R"({"args":[true]})"),
              R"([{"id":"1","name":"A","is_archived":false},{"id":"5","name":"E","is_archived":true}])");
    EXPECT_EQ(call("get_foods"), R"([{"id":"1","name":"A"},{"id":"4","name":"D"}])");
    EXPECT_EQ(call("get_grades"),
              R"([{"id":"1","name":"A","rate_eur_h":20.0,"rate_overtime_eur_h":0.0},)"
              R"({"id":"5","name":"E","rate_eur_h":12.0,"rate_overtime_eur_h":7.0}])");
}

TEST_F(MasterDataLists, TextsAreEscapedInReplies) {
    exec("INSERT INTO foods (id, name) VALUES (12, 'a\"b\\c' || char(10) || char(1) || 'ä')");
    EXPECT_EQ(call("get_foods"), R"([{"id":"12","name":"a\"b\\c\n\u0001ä"}])");
}

TEST_F(MasterDataLists, MissingTablesGiveEmptyListsWithoutLogRecords) {
    exec(
        "DROP TABLE timesheet_entries; DROP TABLE employees; DROP TABLE projects; DROP TABLE foods;"
        "DROP TABLE grades;");
    // The capture starts after the drops, so only log lines from the list commands are checked.
    LogCapture logs;
    for (const char* command : {"get_employees", "get_projects", "get_foods", "get_grades"}) {
        EXPECT_EQ(call(command), "[]") << command;
    }
    EXPECT_EQ(call("get_employees_ex", R"({"args":{"include_archived":true}})"), "[]");
    EXPECT_EQ(call("get_projects_ex", R"({"args":{}})"), "[]");
    EXPECT_TRUE(logs.lines.empty());
}

// The tables exist but lack a column the list queries read, so preparing fails. Each failure is
// logged once as a warning under hourloom_lib::api and still answers []. The plain and all-rows
// queries are separate statements, logged as "employees" and "employees(all)"; [false] uses the
// plain "projects" statement. Foods log although the table is empty, since the failure comes
// before any row is read.
TEST_F(MasterDataLists, StatementsThatCannotBePreparedAreLoggedAndGiveEmptyLists) {
    exec(
        "PRAGMA foreign_keys = OFF;"
        "DROP TABLE employees; CREATE TABLE employees (id INTEGER PRIMARY KEY, name TEXT);"
        "DROP TABLE projects; CREATE TABLE projects (id INTEGER PRIMARY KEY, title TEXT);"
        "DROP TABLE foods; CREATE TABLE foods (id INTEGER PRIMARY KEY, title TEXT);"
        "DROP TABLE grades; CREATE TABLE grades (id INTEGER PRIMARY KEY, name TEXT);"
        "INSERT INTO employees VALUES (1, 'A'); INSERT INTO projects VALUES (1, 'A');");
    LogCapture logs;
    EXPECT_EQ(call("get_employees"), "[]");
    EXPECT_EQ(call("get_employees_ex", R"({"args":[true]})"), "[]");
    EXPECT_EQ(call("get_projects_ex", R"({"args":[false]})"), "[]");
    EXPECT_EQ(call("get_projects_ex", R"({"args":[true]})"), "[]");
    EXPECT_EQ(call("get_foods"), "[]");
    EXPECT_EQ(call("get_grades"), "[]");
    const std::vector<std::string> prefixes = {
        "warn hourloom_lib::api: prepare employees failed: no such column: grade_id",
        "warn hourloom_lib::api: prepare employees(all) failed: no such column: grade_id",
        "warn hourloom_lib::api: prepare projects failed: no such column: name",
        "warn hourloom_lib::api: prepare projects(all) failed: no such column: name",
        "warn hourloom_lib::api: prepare foods failed: no such column: name",
        "warn hourloom_lib::api: prepare grades failed: no such column: rate_eur_h",
    };
    // Checking the count first keeps the loop from indexing past the recorded lines.
    ASSERT_EQ(logs.lines.size(), prefixes.size());
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        // Only the start of each line is compared, so whatever follows the database's error text
        // is not pinned.
        EXPECT_EQ(logs.lines[i].substr(0, prefixes[i].size()), prefixes[i]) << logs.lines[i];
    }
}

// ListArgs is read from an object or from an array of at most one boolean. Unknown keys, including
// the camel-case spelling, are ignored, and a missing flag means active rows only. Every refusal
// replies "ERR:" with the command's name and a detail matching the table.
TEST_F(MasterDataLists, ListArgsChooseActiveOrAllRows) {
    exec(
        "INSERT INTO employees (id, name, is_archived) VALUES (1, 'Aktiv', 0), (2, 'Alt', 1);"
        "INSERT INTO projects (id, name, is_archived) VALUES (1, 'Aktiv', 0), (2, 'Alt', 1);");
    const std::string active_employees =
        R"([{"id":"1","name":"Aktiv","grade_id":null,"is_archived":false,"overtime_rate_eur_h":0.0}])";
    const std::string all_employees =
        R"([{"id":"1","name":"Aktiv","grade_id":null,"is_archived":false,"overtime_rate_eur_h":0.0},)"
        R"({"id":"2","name":"Alt","grade_id":null,"is_archived":true,"overtime_rate_eur_h":0.0}])";
    const std::string active_projects = R"([{"id":"1","name":"Aktiv","is_archived":false}])";
    const std::string all_projects =
        R"([{"id":"1","name":"Aktiv","is_archived":false},{"id":"2","name":"Alt","is_archived":true}])";
    const std::string prefix = "ERR:invalid args `args` for command `";
    struct Case {
        const char* args;
        bool all;           // answered with all rows
        const char* error;  // or this detail
    } cases[] = {
        {R"({"args":{}})", false, nullptr},
        {R"({"args":[]})", false, nullptr},
        {R"({"args":{"include_archived":true}})", true, nullptr},
        {R"({"args":{"include_archived":false,"other":null}})", false, nullptr},
        {R"({"args":[true]})", true, nullptr},
        {R"({"args":{"includeArchived":true}})", false, nullptr},
        {R"({"args":[true,false]})", false, "invalid length 2, expected fewer elements in array"},
        {R"({"args":null})", false, "invalid type: null, expected struct ListArgs"},
        {R"({"args":5})", false, "invalid type: integer `5`, expected struct ListArgs"},
        {R"({"args":"x"})", false, "invalid type: string \"x\", expected struct ListArgs"},
        {R"({"args":{"include_archived":1}})", false, "invalid type: integer `1`, expected a boolean"},
        {R"({"args":{"include_archived":null}})", false, "invalid type: null, expected a boolean"},
        {R"({"args":["yes"]})", false, "invalid type: string \"yes\", expected a boolean"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        if (c.error) {
            EXPECT_EQ(call("get_employees_ex", c.args), prefix + "get_employees_ex`: " + c.error);
            EXPECT_EQ(call("get_projects_ex", c.args), prefix + "get_projects_ex`: " + c.error);
        } else {
            EXPECT_EQ(call("get_employees_ex", c.args), c.all ? all_employees : active_employees);
            EXPECT_EQ(call("get_projects_ex", c.args), c.all ? all_projects : active_projects);
        }
    }
    // An arguments object without the "args" key gets its own missing-key message.
    EXPECT_EQ(call("get_employees_ex", "{}"),
              "ERR:invalid args `args` for command `get_employees_ex`: command get_employees_ex "
              "missing required key args");
    // Commands without JSON arguments look at none.
    EXPECT_EQ(call("get_employees", "null"), active_employees);
    EXPECT_EQ(call("get_projects", R"({"args":5,"state":1})"), active_projects);
    // Foods and grades answer [] here only because the test inserted none.
    EXPECT_EQ(call("get_foods", "[1]"), "[]");
    EXPECT_EQ(call("get_grades", "7"), "[]");
}

}  // namespace
}  // namespace hourloom::masterdata
