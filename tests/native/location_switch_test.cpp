// set_db_path and retry_db_connect: switching the database file, and opening it again.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "app/settings.hpp"
#include "base/log.hpp"
#include "db/schema.hpp"
#include "ipc/json_writer.hpp"
#include "test_support.hpp"

namespace hourloom::testing {
namespace {

// A database file holding `employees` rows.
void make_database(const std::filesystem::path& file, int employees) {
    // Creates the file with the timesheet schema and the given number of employee rows; its
    // ASSERTs return only from this helper.
    auto conn = db::open_db(file.string());
    ASSERT_TRUE(conn) << conn.error();
    ASSERT_TRUE(db::ensure_timesheet_schema(*conn));
    for (int i = 0; i < employees; ++i) {
        ASSERT_TRUE(db::execute_statement(*conn, "INSERT INTO employees (name) VALUES ('E')"));
    }
}

std::string set_db_path_args(const std::filesystem::path& path) {
    // Wraps the path as {"args": {"new_path": ...}}, the object form the command reads.
    return ipc::Json{{"args", {{"new_path", path.string()}}}}.dump();
}

class LocationSwitchTest : public CommandFixture {
protected:
    // The marker project row lets expect_unchanged tell the fixture's database apart from any
    // other.
    LocationSwitchTest() { exec("INSERT INTO projects (name) VALUES ('old database')"); }

    std::filesystem::path settings() const { return home.app_data_dir() / "settings.json"; }

    // The state still works on the fixture's file: its path, its rows, the flag.
    void expect_unchanged(bool fallback = false) {
        EXPECT_EQ(state.db_path, db_file);
        EXPECT_EQ(query_text("SELECT name FROM projects"), "old database");
        EXPECT_EQ(state.using_fallback, fallback);
    }

    // Puts the state on an in-memory database with the full schema and one employee row that
    // exists nowhere else, and sets the flag.
    void enter_fallback() {
        auto memory = db::open_connection(":memory:");
        ASSERT_TRUE(memory);
        state.conn = std::move(memory).value();
        ASSERT_TRUE(db::init_schema(state.conn));
        ASSERT_TRUE(db::ensure_timesheet_schema(state.conn));
        exec("INSERT INTO employees (name) VALUES ('only in memory')");
        state.using_fallback = true;
    }

    ScratchHome home;
};

TEST_F(LocationSwitchTest, SwitchesAtOnceAndRecordsThePathKeepingOtherSettings) {
    write_file(settings(), R"({"x": 1})");
#ifdef _WIN32
    const auto target = dir / "zeit.sqlite3";  // every Windows path holds backslashes
#else
    const auto target = dir / "C:\\Daten\\zeit.sqlite3";  // a file name holding backslashes
#endif
    make_database(target, 2);

    // The switch takes effect within the call: the state's path and connection now point at the
    // new file with its two rows.
    EXPECT_EQ(call("set_db_path", set_db_path_args(target)), "null");
    EXPECT_EQ(state.db_path, target);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM employees"), 2);
#ifdef _WIN32
    std::string escaped;
    for (char c : target.string()) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
#else
    // The POSIX file name holds literal backslashes, and settings.json must write each as two.
    const std::string escaped = (dir.path().string() + "/C:\\\\Daten\\\\zeit.sqlite3");
#endif
    EXPECT_EQ(read_file(settings()), "{\n  \"db_path\": \"" + escaped + "\",\n  \"x\": 1\n}");
    EXPECT_EQ(call("is_first_start"), "false");
}

TEST_F(LocationSwitchTest, ANonObjectSettingsDocumentIsWrittenBackButTheSwitchHolds) {
    write_file(settings(), R"(["a"])");
    const auto target = dir / "neu" / "unter" / "zeit.sqlite3";  // folders created on the way

    // Missing folders on the way are created and a new database file is made. The array document
    // is written back as it was, so no db_path is recorded.
    EXPECT_EQ(call("set_db_path", set_db_path_args(target)), "null");
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(state.db_path, target);
    EXPECT_EQ(read_file(settings()), "[\n  \"a\"\n]");
    EXPECT_EQ(call("is_first_start"), "true");
}

TEST_F(LocationSwitchTest, AFailedSwitchChangesNothing) {
    write_file(dir / "blocker", "a file where a folder should be");
    write_file(dir / "notes.txt", std::string(200, 'x'));
    // The expected error for a non-database file is whatever open_db reports, taken at run time
    // instead of written out.
    const std::string sqlite_error = [&] {
        auto opened = db::open_db((dir / "notes.txt").string());
        return opened ? std::string("<opened>") : opened.error();
    }();
    struct Case {
        std::filesystem::path path;
        std::string expected;
    } cases[] = {
        {dir / "blocker" / "sub" / "zeit.sqlite3", "ERR:Not a directory (os error 20)"},
        {dir / "notes.txt", "ERR:" + sqlite_error},
        {dir.path(), "ERR:" + [&] {
             auto opened = db::open_db(dir.path().string());
             return opened ? std::string("<opened>") : opened.error();
         }()},
    };
    // Each failure must leave the old path, rows and flag in place, with no settings file written.
    for (const Case& c : cases) {
        EXPECT_EQ(call("set_db_path", set_db_path_args(c.path)), c.expected) << c.path;
        expect_unchanged();
        EXPECT_FALSE(std::filesystem::exists(settings()));
    }
    // The failed open must not have overwritten the text file.
    EXPECT_EQ(read_file(dir / "notes.txt"), std::string(200, 'x'));
    // A NUL inside the path is refused before any folder of its first part is made.
    const std::string with_nul = (dir / "neu").string() + std::string(1, '\0') + "x/zeit.sqlite3";
    // The error names the path only up to the NUL, and no folder is created.
    EXPECT_EQ(call("set_db_path", set_db_path_args(with_nul)), "ERR:path contains a NUL character: " + (dir / "neu").string());
    EXPECT_FALSE(std::filesystem::exists(dir / "neu"));
    expect_unchanged();
    EXPECT_FALSE(std::filesystem::exists(settings()));
    // Confirms the second case really failed; had the text file opened, its expected answer would
    // have been "ERR:<opened>".
    EXPECT_NE(sqlite_error, "<opened>");
}

TEST_F(LocationSwitchTest, ReadsTheArgumentRecordByTheCommandRules) {
    const auto target = dir / "b.sqlite3";
    struct Case {
        std::string args;
        std::string expected;
    } cases[] = {
        {"{}", "ERR:invalid args `args` for command `set_db_path`: command set_db_path missing required key args"},
        {R"({"args":null})", "ERR:invalid args `args` for command `set_db_path`: invalid type: null, expected struct SetDbPathArgs"},
        {R"({"args":{}})", "ERR:invalid args `args` for command `set_db_path`: missing field `new_path`"},
        {R"({"args":{"newPath":"/x"}})", "ERR:invalid args `args` for command `set_db_path`: missing field `new_path`"},
        {R"({"args":{"new_path":7}})", "ERR:invalid args `args` for command `set_db_path`: invalid type: integer `7`, expected a string"},
        {R"({"args":[]})", "ERR:invalid args `args` for command `set_db_path`: invalid length 0, expected struct SetDbPathArgs with 1 element"},
        {R"({"args":["a","b"]})", "ERR:invalid args `args` for command `set_db_path`: invalid length 2, expected fewer elements in array"},
        {ipc::Json{{"args", {target.string()}}}.dump(), "null"},
    };
    // Accepted are an object with new_path or an array of exactly one string; every other shape
    // gets the error text shown, and only the last case switches.
    for (const Case& c : cases) EXPECT_EQ(call("set_db_path", c.args), c.expected) << c.args;
    EXPECT_EQ(state.db_path, target);
}

TEST_F(LocationSwitchTest, SwitchingEndsTheFallbackAndDbInfoShowsTheNewFile) {
    enter_fallback();
    const auto target = dir / "firma.sqlite3";
    make_database(target, 3);

    // Opening a file ends the fallback, and debug_db_info then reports the new path and its three
    // employees.
    EXPECT_EQ(call("set_db_path", set_db_path_args(target)), "null");
    EXPECT_FALSE(state.using_fallback);
    EXPECT_EQ(call("debug_db_info"), R"({"db_path":)" + ipc::json_string(target.string()) +
                                         R"(,"employees":3,"projects":0,"foods":0,"entries":0,"meals":0,"using_fallback":false})");
}

TEST_F(LocationSwitchTest, SwitchingToThePathInUseReopensItAndWritesTheSettings) {
    // The path already in use is reopened instead of skipped, and settings.json is written all the
    // same.
    EXPECT_EQ(call("set_db_path", set_db_path_args(db_file)), "null");
    expect_unchanged();
    EXPECT_EQ(read_file(settings()), "{\n  \"db_path\": " + ipc::json_string(db_file.string()) + "\n}");
}

TEST_F(LocationSwitchTest, ASettingsFailureAfterTheSwitchIsAnsweredButTheSwitchHolds) {
    ScratchDir other;
    write_file(other / "blocker", "x");
#ifdef _WIN32
    ScopedShellFolder data(L"AppData", other / "blocker");
#else
    // With the data folder replaced by a plain file, settings.json cannot be written.
    ScopedEnv data("XDG_DATA_HOME", (other / "blocker").string());
#endif
    const auto target = dir / "b.sqlite3";

    // The switch has already happened when the settings write fails: the reply is the error, yet
    // the new path and its empty database stay in use.
    EXPECT_EQ(call("set_db_path", set_db_path_args(target)), "ERR:Not a directory (os error 20)");
    EXPECT_EQ(state.db_path, target);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM projects"), 0);
}

TEST_F(LocationSwitchTest, RetryOpensTheStoredPathOnceItIsBackAndNeverTouchesSettings) {
    struct ResetLog {
        // Restores the logger on every exit from the test, a failed ASSERT included.
        ~ResetLog() { log::reset(); }
    } reset_log;
    std::vector<std::string> records;
    // Each record is the level number, the target and the message, collected from info on.
    log::set_sink([&](log::Level level, std::string_view target, const std::string& message) {
        records.push_back(std::to_string(static_cast<int>(level)) + " " + std::string(target) + " " + message);
    },
                  log::Level::info);

    // The "drive" is a file for now, so neither the folder nor the database can be made.
    const auto drive = dir / "drive";
    // With "drive" a plain file, neither its Hourloom folder nor the database below it can be
    // created.
    write_file(drive, "not mounted");
    const auto stored = drive / "Hourloom" / "zeit.sqlite3";
    enter_fallback();
    state.db_path = stored;

    // A failed retry keeps the in-memory fallback and its row, and it logs three records: the
    // attempt, the folder error and the open error.
    EXPECT_EQ(call("retry_db_connect"), "false");
    EXPECT_TRUE(state.using_fallback);
    EXPECT_EQ(query_text("SELECT name FROM employees"), "only in memory");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], "3 hourloom_lib::timesheet retry_db_connect: versuche erneut zu öffnen: " + stored.string());
    EXPECT_EQ(records[1], "2 hourloom_lib::timesheet retry_db_connect: konnte Ordner nicht anlegen (" +
                              stored.parent_path().string() + "): Not a directory (os error 20)");
    // The open error ends in SQLite's own text, so only the prefix is compared, via rfind at
    // position 0.
    EXPECT_EQ(records[2].rfind("2 hourloom_lib::timesheet retry_db_connect: Öffnen der Datei-DB fehlgeschlagen (" +
                                   stored.string() + "): ",
                               0),
              0u)
        << records[2];

    std::filesystem::remove(drive);
    std::filesystem::create_directories(stored.parent_path());
    make_database(stored, 4);
    records.clear();
    // Once the folder and file exist, retry opens the stored path and leaves the fallback.
    EXPECT_EQ(call("retry_db_connect"), "true");
    EXPECT_FALSE(state.using_fallback);
    EXPECT_EQ(state.db_path, stored);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM employees"), 4);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], "3 hourloom_lib::timesheet retry_db_connect: Datei-DB erfolgreich aktiv: " + stored.string());

    // With the file database in use it simply opens the same file again.
    EXPECT_EQ(call("retry_db_connect"), "true");
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM employees"), 4);
    // Retry never writes settings.json.
    EXPECT_FALSE(std::filesystem::exists(settings()));
}

}  // namespace
}  // namespace hourloom::testing
