// settings.json: its written form, is_first_start and confirm_default_db_path.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "app/settings.hpp"
#include "ipc/json_writer.hpp"
#include "platform/os_error.hpp"
#include "test_support.hpp"

namespace hourloom::testing {
namespace {

// Expects keys sorted by raw bytes at every level, so "Zeta" precedes "db_path" and the UTF-8 key
// "ä" (first byte 0xC3) follows "zeta". It also expects two spaces per level, empty containers
// kept as {} and [], and numbers written as parsed, so 8.0 keeps its fraction and
// 18446744073709551615 survives whole.
TEST(SettingsFormatTest, WritesPrettyJsonInByteOrderWithTheJsonEscapesOnly) {
    auto document = ipc::Json::parse(R"({
        "zeta": [], "Zeta": {}, "ä": "ä/\"\\\b\t\n\f\r\u0001\u001f\u007f",
        "db_path": "C:\\Daten\\zeit.sqlite3",
        "nested": {"b": [1, -5, 1.5, 8.0, 1e100, 18446744073709551615, true, false, null], "a": {"x": {}}}
    })");
    EXPECT_EQ(app::format_settings_document(document),
              "{\n"
              "  \"Zeta\": {},\n"
              "  \"db_path\": \"C:\\\\Daten\\\\zeit.sqlite3\",\n"
              "  \"nested\": {\n"
              "    \"a\": {\n"
              "      \"x\": {}\n"
              "    },\n"
              "    \"b\": [\n"
              "      1,\n      -5,\n      1.5,\n      8.0,\n      1e100,\n      18446744073709551615,\n"
              "      true,\n      false,\n      null\n"
              "    ]\n"
              "  },\n"
              "  \"zeta\": [],\n"
              "  \"ä\": \"ä/\\\"\\\\\\b\\t\\n\\f\\r\\u0001\\u001f\x7f\"\n"
              "}");
    // A top-level scalar or empty array is written on its own, with no wrapping object.
    EXPECT_EQ(app::format_settings_document(ipc::Json::parse("\"x\"")), "\"x\"");
    EXPECT_EQ(app::format_settings_document(ipc::Json::parse("[]")), "[]");
}

TEST(SettingsFormatTest, ReplacingTheFileKeepsNoTemporaryFileAndFollowsALink) {
    ScratchDir dir;
    const auto target = dir / "synced" / "settings.json";
    write_file(target, "{}");
#ifdef _WIN32
    // No link: MinGW's std::filesystem cannot make one, and Wine's CreateSymbolicLinkW makes none.
    const auto& link = target;
    const std::size_t expected_files = 2;  // the folder "synced" and its settings.json
#else
    const auto link = dir / "settings.json";
    std::filesystem::create_symlink(target, link);
    const std::size_t expected_files = 3;  // the folder "synced", its settings.json and the link
#endif

    // Writing through the link must replace the file it points at, not the link itself: afterwards
    // the link is still a link and the target holds the new text.
    ASSERT_TRUE(app::write_settings_file(link, ipc::Json{{"db_path", "/x"}}));
#ifndef _WIN32
    EXPECT_TRUE(std::filesystem::is_symlink(link));
#endif
    EXPECT_EQ(read_file(target), "{\n  \"db_path\": \"/x\"\n}");
    // Counts every entry under the scratch folder; a temporary file left beside the target would
    // push the count above the expected number.
    std::size_t files = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(dir.path());
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        ++files;
    }
    EXPECT_EQ(files, expected_files);

    // A missing parent folder is not created, and the error text is the system message followed by
    // "(os error N)", here N = 2 on POSIX.
    auto failed = app::write_settings_file(dir / "missing" / "settings.json", ipc::Json::object());
#ifdef _WIN32
    EXPECT_EQ(failed.error(), platform::os_error_text(std::error_code(ERROR_PATH_NOT_FOUND, std::system_category())));
#else
    EXPECT_EQ(failed.error(), "No such file or directory (os error 2)");
#endif
}

#ifndef _WIN32
struct ModeCase {
    int old_mode;  // -1: no file yet
    mode_t umask;
    int expected;
};

TEST(SettingsFormatTest, ARewriteKeepsTheOldFilesPermissionsAndANewFileTakesTheDefault) {
    // An existing file keeps its mode whatever the umask, even 0644 under umask 077. A new file
    // gets 0666 with the umask bits cleared, so 022 gives 0644 and 077 gives 0600.
    for (const ModeCase c : {ModeCase{0600, 022, 0600}, ModeCase{0640, 077, 0640}, ModeCase{0644, 077, 0644},
                             ModeCase{-1, 022, 0644}, ModeCase{-1, 077, 0600}}) {
        SCOPED_TRACE(c.old_mode);
        ScratchDir dir;
        const auto file = dir / "settings.json";
        if (c.old_mode >= 0) {
            write_file(file, R"({"token": "geheim"})");
            ASSERT_EQ(::chmod(file.c_str(), static_cast<mode_t>(c.old_mode)), 0);
        }
        // The umask belongs to the whole process, so it is restored right after the write, before
        // any ASSERT can end the test with it still changed.
        const mode_t old_umask = ::umask(c.umask);
        // The token member must still be in the file afterwards, so the document built here keeps
        // the old file's other members.
        const auto written = app::write_settings_file(file, app::settings_with_db_path(file, "/x"));
        ::umask(old_umask);
        ASSERT_TRUE(written) << written.error();
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits of st_mode.
        EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(c.expected));
        if (c.old_mode >= 0) {
            EXPECT_NE(read_file(file).find("geheim"), std::string::npos);
        }
    }
}

TEST(SettingsFormatTest, ARewriteKeepsTheOldFilesOwnerWhereTheProcessMaySetIt) {
    ScratchDir dir;
    const auto file = dir / "settings.json";
    write_file(file, "{}");
    // Giving a file to another owner needs privilege; without it there is no foreign owner to
    // keep, so the test is skipped.
    if (::chown(file.c_str(), 4321, 4322) != 0) GTEST_SKIP() << "only a privileged process may give a file away";
    ASSERT_TRUE(app::write_settings_file(file, ipc::Json{{"db_path", "/x"}}));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
}
#endif

// What a write killed half-way left behind is removed at the next write; nothing else is.
TEST(SettingsFormatTest, AWriteRemovesTheTemporaryFilesOfEarlierWritesThatWereKilled) {
    ScratchDir dir;
    const auto file = dir / "settings.json";
    write_file(file, "{}");
    // These match the leftover pattern, the settings name plus ".tmp-" and a decimal number up to
    // 4294967295, and must be gone after the write.
    for (const char* leftover : {"settings.json.tmp-1", "settings.json.tmp-4294967295"}) write_file(dir / leftover, "{");
    // Each of these misses the pattern: no number, a letter after the digits, an eleven-digit
    // number past 4294967295, a suffix after the number, another base name, or another letter
    // case.
    const std::vector<std::string> kept = {
        "settings.json.tmp-", "settings.json.tmp-12a", "settings.json.tmp-12345678901",
        "settings.json.tmp-7.bak", "other.json.tmp-5", "Settings.json.tmp-5"};
    for (const auto& name : kept) write_file(dir / name, "mine");
    std::filesystem::create_directory(dir / "settings.json.tmp-8");
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {"settings.json", "settings.json.tmp-8", "settings.json.tmp-9"});
    // One still being written by another running instance of the program.
    write_file(dir / "settings.json.tmp-9", "{");
#ifdef _WIN32
    // Share mode 0 opens the file exclusively, so no other handle can open or delete it while the
    // write runs.
    HANDLE writing = ::CreateFileW((dir / "settings.json.tmp-9").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writing, INVALID_HANDLE_VALUE);
#else
    const int writing = ::open((dir / "settings.json.tmp-9").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writing, 0);
    // The exclusive flock held here is expected to keep this leftover from being removed.
    ASSERT_EQ(::flock(writing, LOCK_EX), 0);
    // A link of that name stays, and so does what it points at.
    write_file(dir / "elsewhere" / "target", "kept");
    std::filesystem::create_symlink(dir / "elsewhere" / "target", dir / "settings.json.tmp-77");
    expected.insert(expected.end(), {"elsewhere", "settings.json.tmp-77"});
    // Only root can hand a file to another user, so this case runs only then.
    if (::geteuid() == 0) {
        // A leftover of another user is not the program's own here.
        write_file(dir / "settings.json.tmp-66", "{");
        ASSERT_EQ(::chown((dir / "settings.json.tmp-66").c_str(), 4321, 4321), 0);
        expected.push_back("settings.json.tmp-66");
    }
#endif

    ASSERT_TRUE(app::write_settings_file(file, ipc::Json{{"db_path", "/x"}}));
#ifdef _WIN32
    ::CloseHandle(writing);
#else
    ::close(writing);
    // The sweep must not follow the link named settings.json.tmp-77 to its target.
    EXPECT_EQ(read_file(dir / "elsewhere" / "target"), "kept");
#endif
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(read_file(file), "{\n  \"db_path\": \"/x\"\n}");
}

// Adds a scratch home to the command fixture, so settings.json and the default database land under
// its app-data and documents folders.
class LocationSettingsTest : public CommandFixture {
protected:
    std::filesystem::path settings() const { return home.app_data_dir() / "settings.json"; }
    std::filesystem::path default_db() const { return home.documents() / "Hourloom" / "hourloom.sqlite3"; }
    ScratchHome home;
};

// is_first_start turns false only when the file parses as one JSON object with a db_path member,
// whatever that member's value is. A byte-order mark, text after the value, an invalid UTF-8 byte,
// an empty file or a non-object top level all count as a first start.
TEST_F(LocationSettingsTest, IsFirstStartAsksOnlyForADbPathMemberOfAnObject) {
    EXPECT_EQ(call("is_first_start"), "true");  // no file
    struct Case {
        const char* content;
        const char* expected;
    } cases[] = {
        {R"({"db_path": null})", "false"},
        {R"({"db_path": 5})", "false"},
        {R"({"db_path": ""})", "false"},
        {R"(  {"db_path": "/x", "y": 1}  )", "false"},
        {R"({"other": "/x"})", "true"},
        {R"(["db_path"])", "true"},
        {R"("db_path")", "true"},
        {"\xEF\xBB\xBF{\"db_path\": \"/x\"}", "true"},
        {R"({"db_path": "/x"} x)", "true"},
        {"{\"db_path\": \"\xFF\"}", "true"},
        {"", "true"},
    };
    for (const Case& c : cases) {
        write_file(settings(), c.content);
        EXPECT_EQ(call("is_first_start"), c.expected) << c.content;
    }
    std::filesystem::remove(settings());
    // A folder in the file's place cannot be read, and it counts as no settings.
    std::filesystem::create_directories(settings());  // an entry that cannot be read as a file
    EXPECT_EQ(call("is_first_start"), "true");
}

TEST_F(LocationSettingsTest, ConfirmDefaultWritesThePathCreatesTheFolderAndLeavesTheDatabase) {
    write_file(settings(), "not json");
    exec("INSERT INTO employees (name) VALUES ('Anna')");

    // Confirm replaces the unparsable file and makes the Hourloom folder under documents. It opens
    // no database there, so the connection stays on the fixture's file with its one row.
    EXPECT_EQ(call("confirm_default_db_path"), "null");
    EXPECT_EQ(read_file(settings()), "{\n  \"db_path\": " + ipc::json_string(default_db().string()) + "\n}");
    EXPECT_TRUE(std::filesystem::is_directory(default_db().parent_path()));
    EXPECT_FALSE(std::filesystem::exists(default_db()));
    EXPECT_EQ(state.db_path, db_file);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM employees"), 1);
    EXPECT_EQ(call("is_first_start"), "false");
}

TEST_F(LocationSettingsTest, ConfirmDefaultKeepsOtherMembersAndWritesNonObjectsBack) {
    // An existing db_path of any type is replaced and other members stay; keys come out sorted, so
    // db_path precedes x.
    write_file(settings(), R"({"x": 1, "db_path": {"old": true}})");
    EXPECT_EQ(call("confirm_default_db_path"), "null");
    EXPECT_EQ(read_file(settings()),
              "{\n  \"db_path\": " + ipc::json_string(default_db().string()) + ",\n  \"x\": 1\n}");

    // A non-object document gets no db_path and is only written back reformatted, with 2.50
    // becoming 2.5, so the next start is still a first start.
    write_file(settings(), R"( ["a", {"b": 2.50}] )");
    EXPECT_EQ(call("confirm_default_db_path"), "null");
    EXPECT_EQ(read_file(settings()), "[\n  \"a\",\n  {\n    \"b\": 2.5\n  }\n]");
    EXPECT_EQ(call("is_first_start"), "true");
}

TEST_F(LocationSettingsTest, ADocumentNestedBeyondReasonCountsAsNotJson) {
    // The total depth is levels: the object plus levels - 1 arrays. For example, nested(3) gives
    // {"db_path": "/old", "x": [[]]}.
    auto nested = [](int levels) {  // an object around levels - 1 arrays
        return "{\"db_path\": \"/old\", \"x\": " + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    };
    // At 128 levels db_path is still read and the deep array is written back intact.
    write_file(settings(), nested(128));
    EXPECT_EQ(app::read_db_path_setting(settings()), "/old");
    EXPECT_EQ(call("confirm_default_db_path"), "null");
    EXPECT_NE(read_file(settings()).find("\"x\": [\n"), std::string::npos);

    // One level more makes the document count as not JSON, so no db_path is read.
    write_file(settings(), nested(129));
    EXPECT_EQ(app::read_db_path_setting(settings()), std::nullopt);
    // A very deep document is treated like any unparsable one: is_first_start answers true and
    // confirm replaces it with a fresh object holding only db_path.
    write_file(settings(), nested(200000));  // writing it back used to overflow the stack
    EXPECT_EQ(call("is_first_start"), "true");
    EXPECT_EQ(call("confirm_default_db_path"), "null");
    EXPECT_EQ(read_file(settings()), "{\n  \"db_path\": " + ipc::json_string(default_db().string()) + "\n}");
}

TEST(LocationSettingsFolderTest, ConfirmDefaultWithoutDocumentsAndWithAnUncreatableFolder) {
    {
        // Without a documents folder, the default database goes under the app-data folder, next to
        // settings.json.
        ScratchHome home(/*with_documents=*/false);
        db::DbState state;
        app::ShellHandle shell;
        ipc::CommandContext context{&state, &shell};
        auto reply = app::dispatch_command(context, ipc::Request{"confirm_default_db_path"});
        ASSERT_TRUE(reply && reply->ok) << reply->text;
        const auto expected = home.app_data_dir() / "Hourloom" / "hourloom.sqlite3";
        EXPECT_EQ(read_file(home.app_data_dir() / "settings.json"),
                  "{\n  \"db_path\": " + ipc::json_string(expected.string()) + "\n}");
        EXPECT_TRUE(std::filesystem::is_directory(expected.parent_path()));
    }
    {
        ScratchDir dir;
        // A plain file where the data folder should be makes creating that folder fail, and the
        // reply carries the system error text with ok false.
        write_file(dir / "blocker", "a file where a folder should be");
#ifdef _WIN32
        ScopedShellFolder data(L"AppData", dir / "blocker");
#else
        ScopedEnv home("HOME", dir.path().string());
        ScopedEnv data("XDG_DATA_HOME", (dir / "blocker").string());
#endif
        db::DbState state;
        app::ShellHandle shell;
        ipc::CommandContext context{&state, &shell};
        auto reply = app::dispatch_command(context, ipc::Request{"confirm_default_db_path"});
        ASSERT_TRUE(reply);
        EXPECT_FALSE(reply->ok);
        EXPECT_EQ(reply->text, "Not a directory (os error 20)");
    }
    {
        ScratchDir dir;
#ifdef _WIN32
        ScopedShellFolder data(L"AppData", dir / "no-such-folder");  // resolves only while it exists
#else
        // With both variables empty no folder can be resolved, and the command answers "unknown
        // path".
        ScopedEnv home("HOME", "");
        ScopedEnv data("XDG_DATA_HOME", "");
#endif
        db::DbState state;
        app::ShellHandle shell;
        ipc::CommandContext context{&state, &shell};
        auto reply = app::dispatch_command(context, ipc::Request{"confirm_default_db_path"});
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->text, "unknown path");
    }
}

}  // namespace
}  // namespace hourloom::testing
