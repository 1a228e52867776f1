// The location commands answered by the hourloom-ipc command host, from a start on the fallback.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "ipc/json_writer.hpp"
#include "platform/regular_file.hpp"
#include "test_support.hpp"

namespace hourloom::testing {
namespace {

TEST(LocationIpcTest, FromTheFallbackToAChosenFileAndBack) {
    ScratchHome home;
    ScratchDir dir;
    std::ofstream(dir / "drive") << "not a folder";
    const auto unreachable = dir / "drive" / "zeit.sqlite3";
    const auto chosen = dir / "Neue Ablage" / "zeit.sqlite3";
    std::filesystem::create_directories(home.app_data_dir());
    std::ofstream(home.app_data_dir() / "settings.json") << ipc::Json{{"db_path", unreachable.string()}, {"x", 1}}.dump();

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
    EXPECT_EQ(platform::read_regular_file(home.app_data_dir() / "settings.json"),
              "{\n  \"db_path\": " + ipc::json_string(chosen.string()) + ",\n  \"x\": 1\n}");
}

TEST(LocationIpcTest, DeeplyNestedArgumentsAreAnsweredLikeAnyOther) {
    ScratchHome home;
    ScratchDir dir;
    const std::string deep = std::string(300000, '[') + std::string(300000, ']');
    const auto replies = run_ipc(dir, {
                                          R"({"cmd":"greet","args":{"name":"Welt","extra":)" + deep + "}}",
                                          R"({"cmd":"set_db_path","args":{"args":{"new_path":)" + deep + "}}}",
                                      });
    const std::vector<std::string> expected = {
        R"({"ok":"Hallo, Welt!"})",
        R"({"err":"invalid args `args` for command `set_db_path`: invalid type: sequence, expected a string"})",
    };
    EXPECT_EQ(replies, expected);
}

}  // namespace
}  // namespace hourloom::testing
