/*
 * Tests app::setup_hook, which reads settings.json from the app data folder, chooses the database
 * path, creates its folder, and opens the file with the timesheet schema. If the open fails, it
 * falls back to an in-memory database while keeping the configured path. Each test runs in a fresh
 * ScratchHome, whose documents(), app_data_dir() and home() give the folders setup sees. The
 * default file is Hourloom/hourloom.sqlite3 under Documents, or under the app data folder when
 * there is no Documents folder. On Linux, start-up is also driven through the real command host by
 * writing JSON requests to its stdin.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdlib>
#include <fstream>
#include <functional>

#include "app/setup.hpp"
#include "base/log.hpp"
#include "db/schema.hpp"
#include "ipc/json_writer.hpp"
#include "test_support.hpp"

namespace hourloom {
namespace {

using testing::ScratchHome;
using testing::write_file;

std::unique_ptr<db::DbState> run_setup() {
    app::ShellHandle shell;
    auto state = app::setup_hook(shell);
    // The error text is read only when setup failed; on success an empty message is streamed.
    EXPECT_TRUE(state) << (state ? "" : state.error());
    return std::move(state).value();
}

TEST(Setup, FirstStartOpensTheDefaultFileUnderDocuments) {
    ScratchHome home;
    auto state = run_setup();
    const auto expected = home.documents() / "Hourloom" / "hourloom.sqlite3";
    EXPECT_EQ(state->db_path, expected);
    EXPECT_FALSE(state->using_fallback);
    EXPECT_TRUE(std::filesystem::exists(expected));
    EXPECT_TRUE(std::filesystem::is_directory(home.app_data_dir()));
    // A first start creates the app data folder but writes no settings file.
    EXPECT_FALSE(std::filesystem::exists(home.app_data_dir() / "settings.json"));
    EXPECT_TRUE(db::table_exists(state->conn, "timesheet_entries"));
}

TEST(Setup, WithoutDocumentsTheDefaultLiesInTheAppDataFolder) {
    ScratchHome home(/*with_documents=*/false);
    auto state = run_setup();
    EXPECT_EQ(state->db_path, home.app_data_dir() / "Hourloom" / "hourloom.sqlite3");
}

TEST(Setup, UnusableSettingsMeanTheDefaultPathAndStayUntouched) {
    // Each entry fails to yield a string db_path in its own way: a wrong value type, a top-level
    // value that is not an object, a leading byte-order mark, trailing text, a missing key, empty
    // or truncated input, and invalid UTF-8 inside the string.
    const std::string unusable[] = {
        R"({"db_path": 5})",
        R"({"db_path": null})",
        R"({"db_path": {"a": 1}})",
        R"(["/tmp/x.sqlite3"])",
        R"("/tmp/x.sqlite3")",
        "\xEF\xBB\xBF{\"db_path\": \"/tmp/x.sqlite3\"}",
        R"({"db_path": "/tmp/x.sqlite3"} trailing)",
        R"({"other": "/tmp/x.sqlite3"})",
        "",
        "{",
        "{\"db_path\": \"\xFF\"}",
    };
    for (const auto& content : unusable) {
        // A fresh home per case keeps one case's files from affecting the next.
        ScratchHome home;
        const auto settings = home.app_data_dir() / "settings.json";
        write_file(settings, content);
        auto state = run_setup();
        EXPECT_EQ(state->db_path, home.documents() / "Hourloom" / "hourloom.sqlite3") << content;
        std::ifstream in(settings, std::ios::binary);
        std::string after((std::istreambuf_iterator<char>(in)), {});
        // Setup may ignore an unusable settings file but must leave it byte for byte as it was.
        EXPECT_EQ(after, content);
    }
}

TEST(Setup, ConfiguredPathIsUsedExactlyAndItsFolderCreated) {
    ScratchHome home;
    const auto target = home.home() / "usb stick" / "firm" / "data.sqlite3";
    // The leading spaces, the extra key "x" and the space in "usb stick" must not keep the path
    // from being used. The Json dump quotes and escapes the path.
    write_file(home.app_data_dir() / "settings.json", "  {\"db_path\": " + ipc::Json(target.string()).dump() + ", \"x\": 1}\n");
    auto state = run_setup();
    EXPECT_EQ(state->db_path, target);
    EXPECT_FALSE(state->using_fallback);
    EXPECT_TRUE(std::filesystem::exists(target));
    // With a configured path, the default Documents/Hourloom folder is never created.
    EXPECT_FALSE(std::filesystem::exists(home.documents() / "Hourloom"));
}

TEST(Setup, UnreachableFolderFallsBackToMemoryAndKeepsThePath) {
    ScratchHome home;
    // A regular file where a folder would have to be: the folder cannot be created.
    write_file(home.home() / "blocker", "x");
    const auto target = home.home() / "blocker" / "sub" / "data.sqlite3";
    write_file(home.app_data_dir() / "settings.json", "{\"db_path\": " + ipc::Json(target.string()).dump() + "}");

    std::vector<std::string> records;
    // The sink collects "target message" strings from info level up. log::reset afterwards keeps
    // later tests from writing into this vector.
    log::set_sink([&](log::Level, std::string_view target_name, const std::string& message) {
        records.push_back(std::string(target_name) + " " + message);
    },
                  log::Level::info);
    auto state = run_setup();
    log::reset();

    EXPECT_TRUE(state->using_fallback);
    EXPECT_EQ(state->db_path, target);
    EXPECT_TRUE(db::table_exists(state->conn, "employees"));
    EXPECT_TRUE(db::table_exists(state->conn, "timesheet_meals"));
    // The expected order is: the folder cannot be created, the open fails, and the fallback is
    // noted with the configured path.
    ASSERT_EQ(records.size(), 3u);
    // The check uses rfind with position 0, which tests that the string starts with the prefix.
    // The operating system's error text after the colon varies, so only the prefix is compared.
    EXPECT_EQ(records[0].rfind("hourloom_lib Konnte DB-Ordner nicht anlegen (" + target.parent_path().string() + "): ", 0), 0u) << records[0];
    EXPECT_EQ(records[1], "hourloom_lib DB konnte nicht geöffnet werden (unable to open database file: " + target.string() +
                              "). Starte mit Fallback (In-Memory). UI bleibt verfügbar – bitte Speicherort wählen oder später erneut versuchen.");
    EXPECT_EQ(records[2], "hourloom_lib DB-Fallback aktiv. Zuletzt gesetzter Pfad war: " + target.string());
}

TEST(Setup, EmptyPathOpensAPrivateTemporaryDatabase) {
    ScratchHome home;
    write_file(home.app_data_dir() / "settings.json", R"({"db_path": ""})");
    auto state = run_setup();
    // An empty path stays empty rather than being replaced by the default. SQLite opens an empty
    // filename as a private temporary database, so this is no fallback.
    EXPECT_EQ(state->db_path, std::filesystem::path(""));
    EXPECT_FALSE(state->using_fallback);
    EXPECT_TRUE(db::table_exists(state->conn, "employees"));
}

// FIFOs, /dev/zero and user-dirs.dirs exist on Linux only.
#ifndef _WIN32
// Start-up through the real command host, stopped after a few seconds: a read that blocks then
// fails the test instead of hanging it.
std::string db_path_after_start(const testing::ScratchDir& dir) {
    // Two requests are sent, one per line. The second reply carries the path the host chose.
    const auto in = dir / "request.jsonl";
    const auto out = dir / "reply.jsonl";
    std::ofstream(in) << R"({"cmd":"is_first_start"})" << '\n'
                      << R"({"cmd":"debug_db_info"})" << '\n';
    // timeout sends SIGKILL after 5 seconds, so a host blocked on a read exits with a non-zero
    // status instead of hanging the test run.
    const std::string command = std::string("timeout -s KILL 5 \"") + HOURLOOM_IPC_PATH + "\" < \"" + in.string() +
                                "\" > \"" + out.string() + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the command host gave no answer";
    std::ifstream replies(out);
    std::string first_start, info;
    std::getline(replies, first_start);
    std::getline(replies, info);
    EXPECT_EQ(first_start, R"({"ok":true})");
    const auto parsed = ipc::Json::parse(info, nullptr, false);
    // A reply that is not an object with "ok" is returned as raw text, so the failed comparison
    // shows what the host actually answered.
    return parsed.is_object() && parsed.contains("ok") ? parsed["ok"]["db_path"].get<std::string>() : info;
}

TEST(Setup, FilesThatAreNoRegularFilesAreNotReadAndStartUpGoesOn) {
    // A FIFO would block the read for ever, a device never ends, a folder cannot be read.
    const auto fifo = [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); };
    const auto device = [](const std::filesystem::path& file) { std::filesystem::create_symlink("/dev/zero", file); };
    const auto folder = [](const std::filesystem::path& file) { std::filesystem::create_directory(file); };
    // Each maker puts a non-regular file where a regular one is expected: a FIFO, a symlink to a
    // device, or a folder.
    const std::function<void(const std::filesystem::path&)> makers[] = {fifo, device, folder};
    for (const auto& make : makers) {
        {
            ScratchHome home;
            testing::ScratchDir dir;
            std::filesystem::create_directories(home.app_data_dir());
            make(home.app_data_dir() / "settings.json");
            // Setup skips the unreadable settings file and uses the default under Documents.
            EXPECT_EQ(db_path_after_start(dir), (home.documents() / "Hourloom" / "hourloom.sqlite3").string());
        }
        {
            // user-dirs.dirs names the Documents folder; unread, the default lies in the app data folder.
            ScratchHome home;
            testing::ScratchDir dir;
            // The existing user-dirs.dirs is removed first, so the maker can create its object at
            // that path.
            std::filesystem::remove(home.home() / "config" / "user-dirs.dirs");
            make(home.home() / "config" / "user-dirs.dirs");
            EXPECT_EQ(db_path_after_start(dir), (home.app_data_dir() / "Hourloom" / "hourloom.sqlite3").string());
        }
    }
}
#endif

TEST(Setup, APathHoldingANulCreatesNoFolderAndFallsBack) {
    ScratchHome home;
    write_file(home.app_data_dir() / "settings.json",
               ipc::Json{{"db_path", (home.home() / "neu").string() + std::string(1, '\0') + "x/data.sqlite3"}}.dump());
    auto state = run_setup();
    EXPECT_TRUE(state->using_fallback);
    // No folder named "neu" may appear, which shows the path was not cut at the NUL.
    EXPECT_FALSE(std::filesystem::exists(home.home() / "neu"));
}

TEST(Setup, NothingIsLoggedWithoutASink) {
    ScratchHome home;
    bool formatted = false;
    // With no sink set, logging is disabled even at error level.
    EXPECT_FALSE(log::enabled(log::Level::error));
    log::record(log::Level::error, log::target_lib, [&] { formatted = true; return std::string(); });
    // The message lambda is never called, so a record without a sink costs no formatting work.
    EXPECT_FALSE(formatted);
}

}  // namespace
}  // namespace hourloom
