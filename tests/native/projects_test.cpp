// The project commands through the dispatcher on a real SQLite file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.hpp"
#include "test_support.hpp"

namespace hourloom::masterdata {
namespace {

using testing::CommandFixture;

// Runs the project commands against a file prepared with direct SQL, and checks the results with
// counting queries.
class ProjectCommands : public CommandFixture {
protected:
    // Projects 5 Neubau (3 entries) and 6 Altbau (1 entry).
    void seed() {
        // Entries refer to projects by text: '5' is used three times, by two employees, and '6'
        // once.
        exec(
            "INSERT INTO projects (id, name) VALUES (5, 'Neubau'), (6, 'Altbau');"
            "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id)"
            " VALUES ('a', '1', '2024-03-04', 0, '5'), ('b', '1', '2024-03-05', 0, '5'),"
            " ('c', '2', '2024-03-04', 0, '5'), ('d', '2', '2024-03-04', 1, '6');");
    }
    // Takes a table name, optionally followed by a WHERE clause.
    std::int64_t count(const std::string& sql) { return query_int("SELECT COUNT(*) FROM " + sql); }
};

// The sent id "p1" is not stored; the database assigns 1, and the name is trimmed. "001" reads as
// 1. The unknown id 99 is answered with null. A numeric `id` or a missing one fails while the
// arguments are parsed.
TEST_F(ProjectCommands, AddAndArchive) {
    EXPECT_EQ(call("add_project", R"({"id":"p1","name":"  Neubau  "})"), "null");
    EXPECT_EQ(call("get_projects"), R"([{"id":"1","name":"Neubau","is_archived":false}])");
    EXPECT_EQ(call("archive_project", R"({"id":"1","archived":true})"), "null");
    EXPECT_EQ(call("get_projects"), "[]");
    EXPECT_EQ(call("get_projects_ex", R"({"args":{"include_archived":true}})"),
              R"([{"id":"1","name":"Neubau","is_archived":true}])");
    EXPECT_EQ(call("archive_project", R"({"id":"001","archived":false})"), "null");
    EXPECT_EQ(call("get_projects"), R"([{"id":"1","name":"Neubau","is_archived":false}])");
    EXPECT_EQ(call("archive_project", R"({"id":"99","archived":true})"), "null");
    EXPECT_EQ(call("archive_project", R"({"id":3,"archived":true})"),
              "ERR:invalid args `id` for command `archive_project`: invalid type: integer `3`, expected a string");
    EXPECT_EQ(call("add_project", R"({"name":"X"})"),
              "ERR:invalid args `id` for command `add_project`: command add_project missing required key id");
}

// The id check is stricter than the CAST used by the reports: leading blanks, trailing text, empty
// text, a bare sign, decimals and values beyond 64 bits are all refused. A leading "+" is
// accepted, as "+5" shows.
TEST_F(ProjectCommands, InvalidIds) {
    seed();
    for (const char* id : {" 5", "5a", "", "-", "+", "5.0", "99999999999999999999"}) {
        SCOPED_TRACE(id);
        const std::string args = R"({"id":")" + std::string(id) + "\"";
        EXPECT_EQ(call("archive_project", args + R"(,"archived":true})"), "ERR:Ungültige Projekt-ID");
        EXPECT_EQ(call("delete_project_checked", args + R"(,"force":true})"), "ERR:Ungültige Projekt-ID");
    }
    EXPECT_EQ(count("projects WHERE is_archived = 0"), 2);
    EXPECT_EQ(call("archive_project", R"({"id":"+5","archived":true})"), "null");
    EXPECT_EQ(count("projects WHERE is_archived = 1"), 1);
}

// The trigger makes the insert fail. The reply wraps SQLite's message, and one warning names the
// command and the message.
TEST_F(ProjectCommands, AddAnswersAndLogsTheDatabaseFailure) {
    exec("CREATE TRIGGER no_insert BEFORE INSERT ON projects BEGIN SELECT RAISE(ABORT, 'gesperrt'); END;");
    std::vector<std::string> logs;
    // The sink is registered at info level but keeps only warnings.
    log::set_sink([&](log::Level level, std::string_view target, const std::string& message) {
        if (level == log::Level::warn) logs.push_back(std::string(target) + ": " + message);
    },
                  log::Level::info);
    EXPECT_EQ(call("add_project", R"({"id":"p","name":"A"})"), "ERR:Projekt konnte nicht hinzugefügt werden: gesperrt");
    // Reset before comparing, so the sink no longer refers to `logs` when the test ends.
    log::reset();
    EXPECT_EQ(logs, std::vector<std::string>{"hourloom_lib::api: add_project failed: gesperrt"});
    EXPECT_EQ(count("projects"), 0);
}

// Without force, the refusal counts the project's entries. `delete_project` also answers null
// here, yet both tables keep all their rows.
TEST_F(ProjectCommands, DeleteIsRefusedWhileEntriesExist) {
    seed();
    EXPECT_EQ(call("delete_project_checked", R"({"id":"5","force":false})"),
              "ERR:Projekt kann nicht gelöscht werden: Es wird in 3 Zeiteinträgen verwendet.\n"
              "Tipp: Projekt archivieren.");
    EXPECT_EQ(call("delete_project", R"({"id":"5","force":false})"), "null");
    EXPECT_EQ(count("projects"), 2);
    EXPECT_EQ(count("timesheet_entries"), 4);
}

// Force removes project 5 and its three entries. Entry 'd' of project 6 stays.
TEST_F(ProjectCommands, ForcedDeleteTakesExactlyTheProjectsEntries) {
    seed();
    EXPECT_EQ(call("delete_project_checked", R"({"id":"5","force":true})"), "null");
    EXPECT_EQ(query_text("SELECT group_concat(name) FROM projects"), "Altbau");
    EXPECT_EQ(query_text("SELECT group_concat(id) FROM timesheet_entries"), "d");
}

// Projects without entries go with or without force, and an unknown id still answers null.
TEST_F(ProjectCommands, PlainDeletes) {
    seed();
    exec("INSERT INTO projects (id, name) VALUES (7, 'Leer'), (8, 'Leer2');");
    EXPECT_EQ(call("delete_project_checked", R"({"id":"7","force":false})"), "null");
    EXPECT_EQ(call("delete_project_checked", R"({"id":"8","force":true})"), "null");
    EXPECT_EQ(call("delete_project_checked", R"({"id":"99","force":true})"), "null");
    // "05" is not the text the entries hold: no entries counted, the project alone goes.
    EXPECT_EQ(call("delete_project_checked", R"({"id":"05","force":false})"), "null");
    EXPECT_EQ(query_text("SELECT group_concat(name) FROM projects"), "Altbau");
    EXPECT_EQ(count("timesheet_entries WHERE project_id = '5'"), 3);
}

// The entries holding 'x' are kept, because the id check fails before anything is deleted.
TEST_F(ProjectCommands, ForcedDeleteRollsBackWhenTheIdCannotBeRead) {
    seed();
    exec(
        "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id)"
        " VALUES ('x1', '1', '2024-03-06', 0, 'x'), ('x2', '1', '2024-03-07', 0, 'x');");
    EXPECT_EQ(call("delete_project_checked", R"({"id":"x","force":true})"), "ERR:Ungültige Projekt-ID");
    EXPECT_EQ(count("timesheet_entries WHERE project_id = 'x'"), 2);

    // The trigger blocks the project delete, and project 6's entry comes back, so the forced
    // delete ran as one unit. `delete_project` answers null but changes nothing either.
    exec("CREATE TRIGGER keep BEFORE DELETE ON projects BEGIN SELECT RAISE(ABORT, 'bleibt'); END;");
    EXPECT_EQ(call("delete_project_checked", R"({"id":"6","force":true})"), "ERR:bleibt");
    EXPECT_EQ(count("timesheet_entries WHERE project_id = '6'"), 1);
    EXPECT_EQ(call("delete_project", R"({"id":"6","force":true})"), "null");
    EXPECT_EQ(count("timesheet_entries WHERE project_id = '6'"), 1);
    // This trigger blocks only project 9, which has no entries. The non-forced delete then fails
    // with the "Löschen fehlgeschlagen" prefix, and projects 5, 6 and 9 remain.
    exec(
        "DROP TRIGGER keep; INSERT INTO projects (id, name) VALUES (9, 'Neu');"
        "CREATE TRIGGER keep BEFORE DELETE ON projects WHEN old.id = 9 BEGIN SELECT RAISE(ABORT, 'bleibt'); END;");
    EXPECT_EQ(call("delete_project_checked", R"({"id":"9","force":false})"), "ERR:Löschen fehlgeschlagen: bleibt");
    EXPECT_EQ(count("projects"), 3);
}

}  // namespace
}  // namespace hourloom::masterdata
