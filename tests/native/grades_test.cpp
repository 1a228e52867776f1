// The pay-grade commands through the dispatcher on a real SQLite file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.hpp"
#include "test_support.hpp"

namespace hourloom::masterdata {
namespace {

using testing::CommandFixture;

// Renders the table as "id:name:rate:overtime" items joined by spaces, or "" when empty; stored
// REAL values print as e.g. "20.0".
class GradeCommands : public CommandFixture {
protected:
    std::string grades() {
        return query_text(
            "SELECT coalesce(group_concat(id || ':' || name || ':' || rate_eur_h ||"
            " ':' || rate_overtime_eur_h, ' '), '') FROM grades");
    }
};

// Collects the warn records of the api target while alive.
struct WarnLog {
    // The messages of the kept records, in arrival order.
    std::vector<std::string> lines;
    // The sink captures this, so it must not outlive the object.
    WarnLog() {
        log::set_sink([this](log::Level level, std::string_view target, const std::string& message) {
            if (level == log::Level::warn && target == log::target_api) lines.push_back(message);
        },
                      log::Level::info);
    }
    // Removes the sink so that no later log call writes into a destroyed WarnLog.
    ~WarnLog() { log::reset(); }
};

// args may be an object with snake_case or camelCase keys, or an array of two or three items. A
// missing overtime becomes 0.0, -0.0 becomes 0.0, and an extra "id" is ignored. Giving both
// spellings of one field counts as a duplicate. Every error leaves the table empty.
TEST_F(GradeCommands, AddReadsItsRecord) {
    const std::string prefix = "ERR:invalid args `args` for command `add_grade`: ";
    struct Case {
        const char* args;
        const char* error;   // reading detail, or nullptr when stored
        const char* stored;  // the grade added, as get_grades lists it after its id
    } cases[] = {
        {R"({"name":" Facharbeiter ","rate_eur_h":20})", nullptr, R"("name":"Facharbeiter","rate_eur_h":20.0,"rate_overtime_eur_h":0.0})"},
        {R"({"name":"A","rateEurH":12.5,"rateOvertimeEurH":3})", nullptr, R"("name":"A","rate_eur_h":12.5,"rate_overtime_eur_h":3.0})"},
        {R"(["B",18.5])", nullptr, R"("name":"B","rate_eur_h":18.5,"rate_overtime_eur_h":0.0})"},
        {R"(["C",1,2.25])", nullptr, R"("name":"C","rate_eur_h":1.0,"rate_overtime_eur_h":2.25})"},
        {R"({"name":"D","rate_eur_h":0,"rate_overtime_eur_h":-0.0,"id":"x"})", nullptr, R"("name":"D","rate_eur_h":0.0,"rate_overtime_eur_h":0.0})"},
        {R"({"name":"E","rateEurH":1,"rate_eur_h":2})", "duplicate field `rate_eur_h`", nullptr},
        {R"(["F"])", "invalid length 1, expected struct AddGradeArgs with 3 elements", nullptr},
        {R"(["F",1,2,3])", "invalid length 4, expected fewer elements in array", nullptr},
        {R"({"name":"F","rate_eur_h":"20"})", "invalid type: string \"20\", expected f64", nullptr},
        {R"({"name":"F","rate_eur_h":20,"rate_overtime_eur_h":null})", "invalid type: null, expected f64", nullptr},
        {R"({"rate_eur_h":20})", "missing field `name`", nullptr},
        {R"({"name":"F"})", "missing field `rate_eur_h`", nullptr},
        {R"({"name":5,"rate_eur_h":20})", "invalid type: integer `5`, expected a string", nullptr},
        {R"("F")", "invalid type: string \"F\", expected struct AddGradeArgs", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Empties the table so get_grades lists only this case's grade.
        exec("DELETE FROM grades;");
        const std::string reply = call("add_grade", std::string(R"({"args":)") + c.args + "}");
        if (c.error) {
            EXPECT_EQ(reply, prefix + c.error);
            EXPECT_EQ(grades(), "");
        } else {
            EXPECT_EQ(reply, "null");
            const std::string listed = call("get_grades");
            // Drops everything up to the first comma, i.e. `[{"id":"N"`, because the assigned id
            // is not fixed.
            EXPECT_EQ(listed.substr(listed.find(',') + 1), std::string(c.stored) + "]");
        }
    }
}

// Negative rates still answer "null", change nothing and log one warn line each. The update with
// id "x" is logged too, so the rate check does not depend on the id.
TEST_F(GradeCommands, NegativeRatesAreRefusedWithALogRecord) {
    exec("INSERT INTO grades (id, name, rate_eur_h, rate_overtime_eur_h) VALUES (1, 'G', 20, 5);");
    WarnLog log;
    EXPECT_EQ(call("add_grade", R"({"args":{"name":"A","rate_eur_h":-1}})"), "null");
    EXPECT_EQ(call("add_grade", R"({"args":{"name":"A","rate_eur_h":20,"rate_overtime_eur_h":-0.5}})"), "null");
    EXPECT_EQ(call("update_grade", R"({"args":{"id":"1","name":"A","rate_eur_h":-1}})"), "null");
    EXPECT_EQ(call("update_grade", R"({"args":{"id":"x","name":"A","rate_eur_h":1,"rate_overtime_eur_h":-2}})"),
              "null");
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "add_grade rejected: negative rates", "add_grade rejected: negative rates",
                             "update_grade rejected: negative rates", "update_grade rejected: negative rates"}));
    EXPECT_EQ(grades(), "1:G:20.0:5.0");
}

// An update sets all three columns: leaving out overtime turns 5 into 0.0, and the name is
// trimmed. The array form with "+01" reaches grade 1. The ids "abc", " 1", "" and "99" answer
// "null" and change nothing. Reading errors name the first failing field.
TEST_F(GradeCommands, UpdateOverwritesAllThreeColumns) {
    exec("INSERT INTO grades (id, name, rate_eur_h, rate_overtime_eur_h) VALUES (1, 'G', 20, 5), (2, 'H', 30, 6);");
    EXPECT_EQ(call("update_grade", R"({"args":{"id":"1","name":" Geselle ","rate_eur_h":21}})"), "null");
    EXPECT_EQ(grades(), "1:Geselle:21.0:0.0 2:H:30.0:6.0");
    EXPECT_EQ(call("update_grade", R"({"args":["+01","G2",22.5,1.5]})"), "null");
    EXPECT_EQ(call("update_grade", R"({"args":{"id":"2","name":"H","rateEurH":31,"rateOvertimeEurH":7}})"), "null");
    EXPECT_EQ(grades(), "1:G2:22.5:1.5 2:H:31.0:7.0");
    for (const char* id : {"abc", " 1", "", "99"}) {
        EXPECT_EQ(call("update_grade", R"({"args":{"id":")" + std::string(id) + R"(","name":"Z","rate_eur_h":1}})"),
                  "null")
            << id;
    }
    EXPECT_EQ(grades(), "1:G2:22.5:1.5 2:H:31.0:7.0");
    const std::string prefix = "ERR:invalid args `args` for command `update_grade`: ";
    EXPECT_EQ(call("update_grade", R"({"args":["1","N"]})"),
              prefix + "invalid length 2, expected struct UpdateGradeArgs with 4 elements");
    EXPECT_EQ(call("update_grade", R"({"args":{}})"), prefix + "missing field `id`");
    EXPECT_EQ(call("update_grade", R"({"args":{"id":1,"name":"N","rate_eur_h":1}})"),
              prefix + "invalid type: integer `1`, expected a string");
    EXPECT_EQ(call("update_grade", R"({"args":[]})"),
              prefix + "invalid length 0, expected struct UpdateGradeArgs with 4 elements");
}

// The bad ids leave all three employees graded. "001" deletes grade 1 and sets grade_id to NULL
// for employees 1 and 2 only.
TEST_F(GradeCommands, DeleteClearsTheGradeFromItsEmployees) {
    exec(
        "INSERT INTO grades (id, name, rate_eur_h) VALUES (1, 'G', 20), (2, 'H', 30);"
        "INSERT INTO employees (id, name, grade_id) VALUES (1, 'A', 1), (2, 'B', 1), (3, 'C', 2);");
    for (const char* id : {"abc", " 1", "", "99"}) {
        EXPECT_EQ(call("delete_grade", R"({"id":")" + std::string(id) + "\"}"), "null") << id;
    }
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM employees WHERE grade_id IS NOT NULL"), 3);
    EXPECT_EQ(call("delete_grade", R"({"id":"001"})"), "null");
    EXPECT_EQ(grades(), "2:H:30.0:0.0");
    EXPECT_EQ(query_text("SELECT group_concat(coalesce(grade_id, 'NULL')) FROM employees"), "NULL,NULL,2");
}

// An entry records applied_grade_id 1, so the delete is refused with a fixed German text, and the
// grade and both employees' links remain.
TEST_F(GradeCommands, AGradeThatSavedEntriesNameStaysWithItsEmployees) {
    exec(
        "INSERT INTO grades (id, name, rate_eur_h) VALUES (1, 'G', 20);"
        "INSERT INTO employees (id, name, grade_id) VALUES (1, 'A', 1), (2, 'B', 1);"
        "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, applied_grade_id,"
        " applied_rate_eur_h) VALUES ('e', '1', '2024-03-04', 0, '1', 1, 20);");
    EXPECT_EQ(call("delete_grade", R"({"id":"1"})"),
              "ERR:Lohnstufe konnte nicht gelöscht werden: Sie ist in gespeicherten Zeiteinträgen festgeschrieben. "
              "Die Lohnstufe und ihre Zuordnung zu den Mitarbeitern bleiben erhalten.");
    EXPECT_EQ(call("get_grades"), R"([{"id":"1","name":"G","rate_eur_h":20.0,"rate_overtime_eur_h":0.0}])");
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM employees WHERE grade_id = 1"), 2);
}

// The update trigger's text 'fest' follows the German prefix, and the row stays unchanged.
TEST_F(GradeCommands, DatabaseFailuresAreAnswered) {
    exec(
        "INSERT INTO grades (id, name, rate_eur_h) VALUES (1, 'G', 20);"
        "CREATE TRIGGER no_update BEFORE UPDATE ON grades BEGIN SELECT RAISE(ABORT, 'fest'); END;");
    EXPECT_EQ(call("update_grade", R"({"args":{"id":"1","name":"N","rate_eur_h":1}})"),
              "ERR:Lohnstufe konnte nicht geändert werden: fest");
    EXPECT_EQ(grades(), "1:G:20.0:0.0");
    // Any other failure of the deletion keeps the database's own text, and the employee keeps the grade.
    exec(
        "INSERT INTO employees (id, name, grade_id) VALUES (1, 'A', 1);"
        "CREATE TRIGGER no_delete BEFORE DELETE ON grades BEGIN SELECT RAISE(ABORT, 'bleibt'); END;");
    // The employee keeps grade 1, so clearing the employees and deleting the grade are kept or
    // dropped together.
    EXPECT_EQ(call("delete_grade", R"({"id":"1"})"), "ERR:Lohnstufe konnte nicht gelöscht werden: bleibt");
    EXPECT_EQ(query_int("SELECT grade_id FROM employees"), 1);
    exec("DROP TRIGGER no_delete; DELETE FROM employees;");
    exec("PRAGMA foreign_keys = OFF; DROP TABLE grades; PRAGMA foreign_keys = ON;");
    // With the table gone, get_grades answers "[]" rather than an error.
    EXPECT_EQ(call("get_grades"), "[]");
    const std::string failed = "ERR:Lohnstufe konnte nicht hinzugefügt werden: no such table: grades";
    // Only the prefix is compared, so anything the reply adds after the database text does not
    // matter.
    EXPECT_EQ(call("add_grade", R"({"args":{"name":"A","rate_eur_h":1}})").substr(0, failed.size()), failed);
}

}  // namespace
}  // namespace hourloom::masterdata
