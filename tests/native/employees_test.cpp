// The employee commands through the dispatcher on a real SQLite file.
#include <gtest/gtest.h>

#include <string>

#include "db/schema.hpp"
#include "test_support.hpp"

namespace hourloom::masterdata {
namespace {

using testing::CommandFixture;

// Timesheet and meal rows hold the employee id as text such as '1', while the employees table is
// seeded with integer ids.
class EmployeeCommands : public CommandFixture {
protected:
    // Employees 1 Anna (grade 1) and 5 Ben; entries e1, e2 of Anna, e3 of Ben; a meal of Anna.
    void seed() {
        exec(
            "INSERT INTO grades (id, name, rate_eur_h) VALUES (1, 'Geselle', 20), (2, 'Meister', 30);"
            "INSERT INTO employees (id, name, grade_id) VALUES (1, 'Anna', 1), (5, 'Ben', NULL);"
            "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours)"
            " VALUES ('e1', '1', '2024-03-04', 0, '7', 8), ('e2', '1', '2024-03-05', 0, '7', 4),"
            " ('e3', '5', '2024-03-04', 0, '7', 6);"
            "INSERT INTO timesheet_meals (employee_id, work_date, food_id) VALUES ('1', '2024-03-04', '2');");
    }
    // Prepends SELECT COUNT(*) FROM, so callers pass a table name with an optional WHERE clause.
    std::int64_t count(const std::string& sql) { return query_int("SELECT COUNT(*) FROM " + sql); }
};

// Inserting and then deleting row 41 shows that the stored id comes from the table, not from the
// id argument: the new employee gets 42 although the request sent another id. The id key is still
// required, and the extra key is ignored.
TEST_F(EmployeeCommands, AddCreatesAnActiveEmployeeWithDefaults) {
    exec("INSERT INTO employees (id, name) VALUES (41, 'Alt'); DELETE FROM employees;");
    EXPECT_EQ(call("add_employee", R"({"id":"e1700000000000123","name":"Jana Ott","extra":1})"), "null");
    EXPECT_EQ(call("get_employees"),
              R"([{"id":"42","name":"Jana Ott","grade_id":null,"is_archived":false,"overtime_rate_eur_h":0.0}])");
    EXPECT_EQ(call("add_employee", R"({"name":"X"})"),
              "ERR:invalid args `id` for command `add_employee`: command add_employee missing required key id");
    EXPECT_EQ(call("add_employee", R"({"id":"1","name":5})"),
              "ERR:invalid args `name` for command `add_employee`: invalid type: integer `5`, expected a string");
}

TEST_F(EmployeeCommands, AddAnswersTheDatabaseFailure) {
    // A trigger that aborts every insert makes the database failure visible; the reply is the
    // German prefix followed by the database message.
    exec("CREATE TRIGGER no_insert BEFORE INSERT ON employees BEGIN SELECT RAISE(ABORT, 'gesperrt'); END;");
    EXPECT_EQ(call("add_employee", R"({"id":"x","name":"A"})"),
              "ERR:Mitarbeiter konnte nicht hinzugefügt werden: gesperrt");
    exec("DROP TABLE employees;");
    // rfind from position 0 is a starts-with check, so only the leading part of this reply is
    // pinned.
    EXPECT_EQ(call("add_employee", R"({"id":"x","name":"A"})").rfind("ERR:Mitarbeiter konnte nicht hinzugefügt werden: no such table: employees", 0),
              0u);
}

// Archiving hides an employee from get_employees. get_employees_ex shows it again only with
// include_archived true, and then lists both employees with is_archived set accordingly.
TEST_F(EmployeeCommands, ArchiveMovesBetweenTheLists) {
    seed();
    EXPECT_EQ(call("archive_employee", R"({"id":"5","archived":true})"), "null");
    EXPECT_EQ(call("get_employees"),
              R"([{"id":"1","name":"Anna","grade_id":"1","is_archived":false,"overtime_rate_eur_h":0.0}])");
    EXPECT_EQ(call("get_employees_ex", R"({"args":{"include_archived":false}})"), call("get_employees"));
    EXPECT_EQ(call("get_employees_ex", R"({"args":{"include_archived":true}})"),
              R"([{"id":"1","name":"Anna","grade_id":"1","is_archived":false,"overtime_rate_eur_h":0.0},)"
              R"({"id":"5","name":"Ben","grade_id":null,"is_archived":true,"overtime_rate_eur_h":0.0}])");
    EXPECT_EQ(call("archive_employee", R"({"id":"5","archived":false})"), "null");
    EXPECT_EQ(query_int("SELECT is_archived FROM employees WHERE id = 5"), 0);
    // An unknown id changes no row and still answers null.
    EXPECT_EQ(call("archive_employee", R"({"id":"99","archived":true})"), "null");
    EXPECT_EQ(call("archive_employee", R"({"id":"5"})"),
              "ERR:invalid args `archived` for command `archive_employee`: command archive_employee "
              "missing required key archived");
    EXPECT_EQ(call("archive_employee", R"({"id":5,"archived":true})"),
              "ERR:invalid args `id` for command `archive_employee`: invalid type: integer `5`, expected a string");
}

// An id must be an optional sign followed by ASCII digits that fit a signed 64-bit integer.
// Leading zeros are allowed, so 005 names 5, while -0005 is valid but names -5. Whitespace, an
// empty string or a bare sign, hex, one past either int64 limit, and non-ASCII digits are refused.
TEST_F(EmployeeCommands, IdsFollowTheDecimalIdRule) {
    seed();
    struct Case {
        const char* id;
        bool valid;
        bool names_five;
    } cases[] = {
        {"5", true, true}, {"+5", true, true}, {"005", true, true}, {"-0005", true, false}, {"9223372036854775807", true, false}, {"-9223372036854775808", true, false}, {" 5", false, false}, {"5 ", false, false}, {"5a", false, false}, {"", false, false}, {"+", false, false}, {"-", false, false}, {"+-5", false, false}, {"0x5", false, false}, {"9223372036854775808", false, false}, {"-9223372036854775809", false, false}, {"\uff15", false, false},  // a full-width digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Each row starts with every employee active, so the check on employee 5 reflects only
        // this row's request.
        exec("UPDATE employees SET is_archived = 0;");
        // The JSON object is left open so each command can append its own second key.
        const std::string id = R"({"id":")" + std::string(c.id) + "\"";
        EXPECT_EQ(call("archive_employee", id + R"(,"archived":true})"),
                  c.valid ? "null" : "ERR:Ungültige Mitarbeiter-ID");
        EXPECT_EQ(query_int("SELECT is_archived FROM employees WHERE id = 5"), c.names_five ? 1 : 0);
        // Without entries under that exact text the delete reads the id the same way.
        if (!c.valid) {
            // Even with force true, an invalid id is refused; the overtime command words its
            // refusal differently.
            EXPECT_EQ(call("delete_employee_checked", id + R"(,"force":true})"), "ERR:Ungültige Mitarbeiter-ID");
            EXPECT_EQ(call("set_employee_overtime_rate", R"({"args":{"employee_id":")" + std::string(c.id) +
                                                             R"(","overtime_rate_eur_h":1}})"),
                      "ERR:employee_id ungültig");
        }
    }
    // Both seeded employees are still present after all the cases.
    EXPECT_EQ(count("employees"), 2);
}

TEST_F(EmployeeCommands, GradeAssignment) {
    seed();
    const std::string prefix = "ERR:invalid args `args` for command `set_employee_grade`: ";
    // Rows run in order on the same employee, so each grade_after depends on the rows before it. A
    // missing, null or empty grade_id clears the grade, and a one-element array works because
    // grade_id is optional. The employee id is checked before the grade id, and an unknown
    // employee changes nothing yet answers null. A grade that does not exist fails the foreign key
    // and leaves grade 1 in place.
    struct Case {
        const char* args;
        const char* reply;
        const char* grade_after;  // grade_id of employee 1 afterwards, "NULL" for none
    } cases[] = {
        {R"({"employee_id":"1","grade_id":"2"})", "null", "2"},
        {R"({"employeeId":"1","gradeId":"+1"})", "null", "1"},
        {R"({"employee_id":"1","grade_id":null})", "null", "NULL"},
        {R"(["1","2"])", "null", "2"},
        {R"({"employee_id":"1","grade_id":""})", "null", "NULL"},
        {R"({"employee_id":"1","grade_id":"1"})", "null", "1"},
        {R"({"employee_id":"1"})", "null", "NULL"},
        {R"({"employee_id":"1","grade_id":"2"})", "null", "2"},
        {R"(["1"])", "null", "NULL"},
        {R"({"employee_id":"1","grade_id":"1"})", "null", "1"},
        {R"({"employee_id":"1","grade_id":"99"})",
         "ERR:UPDATE employees fehlgeschlagen: FOREIGN KEY constraint failed", "1"},
        {R"({"employee_id":"1","grade_id":"abc"})", "ERR:grade_id ungültig", "1"},
        {R"({"employee_id":"1","grade_id":" 2"})", "ERR:grade_id ungültig", "1"},
        {R"({"employee_id":"x","grade_id":"abc"})", "ERR:employee_id ungültig", "1"},
        {R"({"employee_id":"99","grade_id":"2"})", "null", "1"},
        {R"({"employee_id":"1","employeeId":"1","grade_id":"2"})", "duplicate field `employee_id`", "1"},
        {R"({"employeeId":1,"employee_id":"1"})", "invalid type: integer `1`, expected a string", "1"},
        {R"({"employee_id":1})", "invalid type: integer `1`, expected a string", "1"},
        {R"({"employee_id":"1","gradeId":2})", "invalid type: integer `2`, expected a string", "1"},
        {R"({"grade_id":"2"})", "missing field `employee_id`", "1"},
        {R"([])", "invalid length 0, expected struct SetEmpGradeArgs with 2 elements", "1"},
        {R"(["1","2","3"])", "invalid length 3, expected fewer elements in array", "1"},
        {R"("1")", "invalid type: string \"1\", expected struct SetEmpGradeArgs", "1"},
        {R"(null)", "invalid type: null, expected struct SetEmpGradeArgs", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string reply = call("set_employee_grade", std::string(R"({"args":)") + c.args + "}");
        const std::string expected = c.reply;
        // Expected texts that are null or start with ERR: are compared as they stand. Any other
        // text is a reading detail and gets the invalid args prefix for the args key, so missing
        // field `employee_id` becomes that prefix followed by the detail.
        EXPECT_EQ(reply, expected == "null" || expected.rfind("ERR:", 0) == 0 ? expected : prefix + expected);
        // CAST and coalesce turn the grade into text with NULL spelled out, so a cleared grade
        // compares as the string NULL.
        EXPECT_EQ(query_text("SELECT coalesce(CAST(grade_id AS TEXT), 'NULL') FROM employees WHERE id = 1"),
                  c.grade_after);
    }
}

TEST_F(EmployeeCommands, OvertimeRate) {
    seed();
    const std::string prefix = "ERR:invalid args `args` for command `set_employee_overtime_rate`: ";
    // Rows share state, so rate_after carries the last accepted rate. The negative check runs
    // before the employee id is read: x with -0.5 is refused as negative, while x with 1 is
    // refused as an invalid id. Unlike grades, a one-element array fails because the rate is
    // required.
    struct Case {
        const char* args;
        const char* reply;  // starting with "ERR:" or "null", else a reading detail
        const char* rate_after;
    } cases[] = {
        {R"({"employee_id":"1","overtime_rate_eur_h":12.5})", "null", "12.5"},
        {R"({"employeeId":"1","overtimeRateEurH":0})", "null", "0.0"},
        {R"(["1",15])", "null", "15.0"},
        {R"({"employee_id":"1","overtime_rate_eur_h":-0.5})", "ERR:Überstunden-Satz darf nicht negativ sein.", "15.0"},
        {R"({"employee_id":"x","overtime_rate_eur_h":-0.5})", "ERR:Überstunden-Satz darf nicht negativ sein.", "15.0"},
        {R"({"employee_id":"x","overtime_rate_eur_h":1})", "ERR:employee_id ungültig", "15.0"},
        {R"({"employee_id":"99","overtime_rate_eur_h":1})", "null", "15.0"},
        {R"({"employee_id":"1","overtime_rate_eur_h":1e6})", "null", "1000000.0"},
        {R"({"employee_id":"1","overtime_rate_eur_h":"12"})", "invalid type: string \"12\", expected f64", "1000000.0"},
        {R"({"employee_id":"1","overtimeRateEurH":1,"overtime_rate_eur_h":2})", "duplicate field `overtime_rate_eur_h`", "1000000.0"},
        {R"({})", "missing field `employee_id`", "1000000.0"},
        {R"({"employee_id":"1"})", "missing field `overtime_rate_eur_h`", "1000000.0"},
        {R"(["1"])", "invalid length 1, expected struct SetEmpOvertimeRateArgs with 2 elements", "1000000.0"},
        {R"(["1",1,1])", "invalid length 3, expected fewer elements in array", "1000000.0"},
        {R"(true)", "invalid type: boolean `true`, expected struct SetEmpOvertimeRateArgs", "1000000.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string expected = c.reply;
        EXPECT_EQ(call("set_employee_overtime_rate", std::string(R"({"args":)") + c.args + "}"),
                  expected == "null" || expected.rfind("ERR:", 0) == 0 ? expected : prefix + expected);
        // printf with %!.1f keeps at least one decimal, so 0 shows as 0.0 and 1e6 as 1000000.0.
        EXPECT_EQ(query_text("SELECT printf('%!.1f', overtime_rate_eur_h) FROM employees WHERE id = 1"),
                  c.rate_after);
        // The column must stay REAL even when an integer such as 0 or 15 was sent.
        EXPECT_EQ(query_text("SELECT typeof(overtime_rate_eur_h) FROM employees WHERE id = 1"), "real");
    }
}

// The checked delete refuses with the entry count and a hint to archive. Plain delete_employee
// with force false answers null yet leaves the employee and all three entries in place. With both
// keys missing, id is reported first.
TEST_F(EmployeeCommands, DeleteIsRefusedWhileEntriesExist) {
    seed();
    EXPECT_EQ(call("delete_employee_checked", R"({"id":"1","force":false})"),
              "ERR:Mitarbeiter kann nicht gelöscht werden: Es gibt 2 Zeiteinträge.\nTipp: Mitarbeiter archivieren.");
    EXPECT_EQ(call("delete_employee", R"({"id":"1","force":false})"), "null");
    EXPECT_EQ(count("employees WHERE id = 1"), 1);
    EXPECT_EQ(count("timesheet_entries"), 3);
    EXPECT_EQ(call("delete_employee_checked", R"({"id":"3"})"),
              "ERR:invalid args `force` for command `delete_employee_checked`: command "
              "delete_employee_checked missing required key force");
    EXPECT_EQ(call("delete_employee_checked", "{}"),
              "ERR:invalid args `id` for command `delete_employee_checked`: command "
              "delete_employee_checked missing required key id");
}

// A forced delete removes the employee and the entries stored under its id text, but not its meal
// row.
TEST_F(EmployeeCommands, ForcedDeleteTakesExactlyTheEmployeesEntries) {
    seed();
    EXPECT_EQ(call("delete_employee_checked", R"({"id":"1","force":true})"), "null");
    EXPECT_EQ(count("employees WHERE id = 1"), 0);
    EXPECT_EQ(query_text("SELECT group_concat(id) FROM timesheet_entries"), "e3");
    EXPECT_EQ(count("timesheet_meals WHERE employee_id = '1'"), 1);
    // delete_employee hides nothing it does: forced, it deletes the same way.
    EXPECT_EQ(call("delete_employee", R"({"id":"5","force":true})"), "null");
    // Employee 5's forced delete also removes its entry e3, emptying both tables.
    EXPECT_EQ(count("employees"), 0);
    EXPECT_EQ(count("timesheet_entries"), 0);
}

TEST_F(EmployeeCommands, EmployeesWithoutEntriesAreDeletedForcedOrNot) {
    seed();
    exec("INSERT INTO employees (id, name) VALUES (7, 'C'), (8, 'D');");
    // Employees 7 and 8 have no entries, so force makes no difference; +8 is read as 8, and an
    // unknown 99 answers null.
    EXPECT_EQ(call("delete_employee_checked", R"({"id":"7","force":false})"), "null");
    EXPECT_EQ(call("delete_employee_checked", R"({"id":"+8","force":true})"), "null");
    EXPECT_EQ(call("delete_employee_checked", R"({"id":"99","force":false})"), "null");
    EXPECT_EQ(count("employees"), 2);
    // The count compares the id text as stored: "05" finds none of the entries stored under "5".
    EXPECT_EQ(call("delete_employee_checked", R"({"id":"05","force":false})"), "null");
    // Employee 5 is deleted although entry e3 under '5' remains.
    EXPECT_EQ(count("employees WHERE id = 5"), 0);
    EXPECT_EQ(count("timesheet_entries WHERE employee_id = '5'"), 1);
    // Without an entries table nothing is counted.
    exec("DROP TABLE timesheet_entries;");
    // With the table dropped, Anna's entries are not counted and she is deleted without force.
    EXPECT_EQ(call("delete_employee_checked", R"({"id":"1","force":false})"), "null");
    EXPECT_EQ(count("employees"), 0);
}

TEST_F(EmployeeCommands, ForcedDeleteRollsBackWhenAStepFails) {
    seed();
    // Entries under an id that is not a number: deleted, then the id cannot be read.
    exec(
        "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id)"
        " VALUES ('x1', 'x', '2024-03-04', 0, '7');");
    EXPECT_EQ(call("delete_employee_checked", R"({"id":"x","force":true})"), "ERR:Ungültige Mitarbeiter-ID");
    // Entry x1 survives because the entry deletion was rolled back when the id could not be read.
    EXPECT_EQ(count("timesheet_entries WHERE employee_id = 'x'"), 1);

    exec("CREATE TRIGGER keep BEFORE DELETE ON employees BEGIN SELECT RAISE(ABORT, 'bleibt'); END;");
    // On the forced path the trigger's message comes back without a prefix, and Anna's two entries
    // are kept.
    EXPECT_EQ(call("delete_employee_checked", R"({"id":"1","force":true})"), "ERR:bleibt");
    EXPECT_EQ(count("timesheet_entries WHERE employee_id = '1'"), 2);
    const std::string refusal = "ERR:Mitarbeiter kann nicht gelöscht werden: Es gibt 2 Zeiteinträge.";
    // The unforced path counts entries first, so the refusal comes before the trigger; only its
    // start is compared.
    EXPECT_EQ(call("delete_employee_checked", R"({"id":"1","force":false})").substr(0, refusal.size()), refusal);
    exec("INSERT INTO employees (id, name) VALUES (9, 'Ohne');");
    // Employee 9 has no entries, so the unforced path reaches the delete, and its failure gets the
    // Löschen fehlgeschlagen prefix.
    EXPECT_EQ(call("delete_employee_checked", R"({"id":"9","force":false})"), "ERR:Löschen fehlgeschlagen: bleibt");
    // Employees 1, 5 and 9 remain.
    EXPECT_EQ(count("employees"), 3);

    // A transaction that cannot begin changes nothing and answers the database text alone.
    exec("BEGIN;");
    // With a transaction already opened through exec, the forced delete cannot begin its own.
    EXPECT_EQ(call("delete_employee_checked", R"({"id":"5","force":true})"),
              "ERR:cannot start a transaction within a transaction");
    exec("ROLLBACK;");
    // Entries e1, e2, e3 and x1 are all still present.
    EXPECT_EQ(count("timesheet_entries"), 4);
}

// How checked deletes count entries: the id bound as text, any failure counting as none.
TEST(EntryCount, NeverFails) {
    testing::ScratchDir dir;
    auto conn = db::open_db((dir / "c.sqlite3").string());
    ASSERT_TRUE(conn);
    // Two rows hold the text 5 and one holds x, so the count for 5 is 2.
    ASSERT_TRUE(db::run_sql_batch(*conn, "CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('5'), ('5'), ('x');"));
    // Any case that does not yield one integer row gives no value, which value_or maps to 0. This
    // covers a missing table, placeholders that differ in number from the one bound value, a text
    // or real result, and no row at all. 05 is compared as text and matches nothing.
    struct Case {
        const char* sql;
        const char* value;
        std::int64_t count;
    } cases[] = {
        {"SELECT COUNT(*) FROM t WHERE v = ?1", "5", 2},
        {"SELECT COUNT(*) FROM t WHERE v = ?1", "05", 0},
        {"SELECT COUNT(*) FROM t WHERE v = ?1", "x", 1},
        {"SELECT COUNT(*) FROM missing WHERE v = ?1", "5", 0},
        {"SELECT COUNT(*) FROM t WHERE v = ?1 OR v = ?2", "5", 0},
        {"SELECT COUNT(*) FROM t", "5", 0},
        {"SELECT 'seven' WHERE ?1 = '5'", "5", 0},
        {"SELECT 7 WHERE ?1 = 'none'", "5", 0},
        {"SELECT 2.0 WHERE ?1 = '5'", "5", 0},
    };
    // Each query binds its single value as text.
    for (const auto& c : cases) EXPECT_EQ(db::query_integer_with_params(*conn, c.sql, {db::text(c.value)}).value_or(0), c.count) << c.sql;
}

}  // namespace
}  // namespace hourloom::masterdata
