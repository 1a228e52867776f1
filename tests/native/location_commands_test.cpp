// The location commands answered by the hourloom-ipc command host, from a start on the fallback.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "app/settings.hpp"
#include "ipc/json_writer.hpp"
#include "platform/regular_file.hpp"
#include "test_support.hpp"

namespace hourloom::testing {
namespace {

TEST(LocationIpcTest, FromTheFallbackToAChosenFileAndBack) {
    ScratchHome home;
    ScratchDir dir;
    // A regular file named "drive" sits where the configured database's folder would be, so that
    // path cannot be opened and the host starts on the fallback.
    std::ofstream(dir / "drive") << "not a folder";
    const auto unreachable = dir / "drive" / "zeit.sqlite3";
    const auto chosen = dir / "Neue Ablage" / "zeit.sqlite3";
    std::filesystem::create_directories(home.app_data_dir());
    // The extra key "x" is there to show that rewriting the settings keeps keys it does not know.
    std::ofstream(home.app_data_dir() / "settings.json") << ipc::Json{{"db_path", unreachable.string()}, {"x", 1}}.dump();

    // info builds the expected debug_db_info reply; only the employee count varies in this test,
    // and every other count is 0.
    const auto info = [](const std::filesystem::path& path, int employees, bool fallback) {
        return R"({"ok":{"db_path":)" + ipc::json_string(path.string()) + R"(,"employees":)" +
               std::to_string(employees) + R"(,"projects":0,"foods":0,"entries":0,"meals":0,"using_fallback":)" +
               (fallback ? "true" : "false") + "}}";
    };
    const auto replies = run_ipc(dir, {
                                          R"({"cmd":"is_first_start"})",
                                          R"({"cmd":"debug_db_info"})",
                                          R"({"cmd":"retry_db_connect"})",
                                          R"({"cmd":"add_employee","args":{"id":"","name":"Anna"}})",
                                          R"({"cmd":"debug_db_info"})",
                                          R"({"cmd":"set_db_path","args":{"args":{"new_path":)" + ipc::json_string(chosen.string()) + "}}}",
                                          R"({"cmd":"debug_db_info"})",
                                          R"({"cmd":"set_db_path","bytes":"AAE="})",
                                          R"({"cmd":"retry_db_connect"})",
                                      });

    // The replies follow the steps. is_first_start answers false; the fallback is shown; a retry
    // fails; Anna is still added on the fallback, so the count is 1; after set_db_path the new,
    // empty file is used without the fallback; the bytes call is refused; and the final retry
    // succeeds.
    const std::vector<std::string> expected = {
        R"({"ok":false})",
        info(unreachable, 0, true),
        R"({"ok":false})",
        R"({"ok":null})",
        info(unreachable, 1, true),
        R"({"ok":null})",
        info(chosen, 0, false),
        R"({"err":"invalid args `args` for command `set_db_path`: command set_db_path expected a value for key args but the IPC call used a bytes payload"})",
        R"({"ok":true})",
    };
    EXPECT_EQ(replies, expected);
    // The settings file is rewritten with two-space indentation, db_path is replaced by the chosen
    // path and "x" is kept after it.
    EXPECT_EQ(platform::read_regular_file(home.app_data_dir() / "settings.json"),
              "{\n  \"db_path\": " + ipc::json_string(chosen.string()) + ",\n  \"x\": 1\n}");
}

TEST(LocationIpcTest, DeeplyNestedArgumentsAreAnsweredLikeAnyOther) {
    ScratchHome home;
    ScratchDir dir;
    // 300000 levels of nested arrays sit where a string or an ignored key is expected.
    const std::string deep = std::string(300000, '[') + std::string(300000, ']');
    const auto replies = run_ipc(dir, {
                                          R"({"cmd":"greet","args":{"name":"Welt","extra":)" + deep + "}}",
                                          R"({"cmd":"set_db_path","args":{"args":{"new_path":)" + deep + "}}}",
                                      });
    // greet ignores the unknown "extra" key and answers normally, and set_db_path reports only
    // that a sequence came where a string was expected; depth alone refuses neither.
    const std::vector<std::string> expected = {
        R"({"ok":"Hallo, Welt!"})",
        R"({"err":"invalid args `args` for command `set_db_path`: invalid type: sequence, expected a string"})",
    };
    EXPECT_EQ(replies, expected);
}

#ifndef _WIN32
// Device nodes, FIFOs and sockets are made in a scratch folder; none of /dev is touched.
struct Entry {
    // what labels the SCOPED_TRACE, make creates the entry at the given path, type holds the
    // S_IFMT bits expected afterwards, and refusal holds the expected error text.
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    mode_t type;
    const char* refusal;
};

void make_device(const std::filesystem::path& file) {
    // A private node of the null device; a link to it stands for /dev/null.
    if (::mknod(file.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
        // FAIL() returns only from this helper, so the calling test goes on and fails at the
        // checks that follow.
        FAIL() << "mknod: " << std::strerror(errno);
    }
}

void make_socket(const std::filesystem::path& file) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Guards the strcpy below: the path plus its terminating zero must fit in sun_path.
    ASSERT_LT(file.native().size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, file.c_str());
    // Binding leaves a socket entry at the path, which stays after the descriptor is closed.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << std::strerror(errno);
    ::close(fd);
}

mode_t type_of(const std::filesystem::path& file) {
    struct stat info {};
    // lstat reports a link itself rather than what it points to, and 0 stands for "nothing there".
    return ::lstat(file.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// Each kind of entry is placed either directly at settings.json or behind a symlink there. Both
// writing commands must fail with the system's error text, is_first_start still answers true, and
// afterwards the entry keeps its type and the link keeps its target.
TEST(LocationIpcTest, WritersRefuseASettingsFileThatIsNoRegularFileAndLeaveItAsItIs) {
    const std::string no_file = "No such device or address (os error 6)";
    const std::string folder = "Is a directory (os error 21)";
    const Entry entries[] = {
        {"device", make_device, S_IFCHR, no_file.c_str()},
        {"FIFO", [](const auto& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, S_IFIFO, no_file.c_str()},
        {"socket", make_socket, S_IFSOCK, no_file.c_str()},
        {"folder", [](const auto& file) { std::filesystem::create_directory(file); }, S_IFDIR, folder.c_str()},
    };
    for (const Entry& entry : entries) {
        for (const bool linked : {true, false}) {
            SCOPED_TRACE(std::string(entry.what) + (linked ? " behind a link" : ""));
            ScratchHome home;
            ScratchDir dir;
            std::filesystem::create_directories(home.app_data_dir());
            const auto settings = home.app_data_dir() / "settings.json";
            const auto target = linked ? dir / "target" : settings;
            entry.make(target);
            if (linked) std::filesystem::create_symlink(target, settings);
            const auto chosen = dir / "zeit.sqlite3";

            const auto replies = run_ipc(dir, {
                                                  R"({"cmd":"set_db_path","args":{"args":{"new_path":)" +
                                                      ipc::json_string(chosen.string()) + "}}}",
                                                  R"({"cmd":"confirm_default_db_path"})",
                                                  R"({"cmd":"is_first_start"})",
                                              });
            const std::string refused = R"({"err":)" + ipc::json_string(entry.refusal) + "}";
            // set_db_path and confirm_default_db_path are refused with the same text, showing that
            // both take the same guarded writing path.
            EXPECT_EQ(replies, (std::vector<std::string>{refused, refused, R"({"ok":true})"}));
            EXPECT_EQ(type_of(target), entry.type);
            if (linked) {
                EXPECT_EQ(std::filesystem::read_symlink(settings), target);
            }
            // Nothing was left beside the target either.
            std::size_t beside = 0;
            // For a direct entry, the app data folder is counted; for a linked one, the scratch
            // folder holding the target is counted.
            for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(target.parent_path())) ++beside;
            EXPECT_EQ(beside, linked ? 4u : 1u);  // target, zeit.sqlite3 and the host's two files; settings.json
        }
    }
}
#endif

}  // namespace
}  // namespace hourloom::testing
