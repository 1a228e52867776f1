// The meal-option commands through the dispatcher on a real SQLite file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.hpp"
#include "test_support.hpp"

namespace hourloom::masterdata {
namespace {

using testing::CommandFixture;

// Uses the command fixture unchanged.
class FoodCommands : public CommandFixture {};

TEST_F(FoodCommands, AddListAndDelete) {
    // The given id "f17" is ignored: the two adds get ids 1 and 2 and do not clash. The name "
    // Kantine " is stored trimmed.
    EXPECT_EQ(call("add_food", R"({"id":"f17","name":" Kantine "})"), "null");
    EXPECT_EQ(call("add_food", R"({"id":"f17","name":"Pizzeria"})"), "null");
    EXPECT_EQ(call("get_foods"), R"([{"id":"1","name":"Kantine"},{"id":"2","name":"Pizzeria"}])");
    // A meal points at food 1. Deleting the food still succeeds, and the meal keeps its "1", as
    // the query below shows.
    exec("INSERT INTO timesheet_meals (employee_id, work_date, food_id) VALUES ('1', '2024-03-04', '1');");
    EXPECT_EQ(call("delete_food", R"({"id":"1"})"), "null");
    EXPECT_EQ(call("get_foods"), R"([{"id":"2","name":"Pizzeria"}])");
    EXPECT_EQ(query_text("SELECT food_id FROM timesheet_meals"), "1");
    // An args object without "id" is answered with the reading error rather than "null".
    EXPECT_EQ(call("delete_food", "{}"),
              "ERR:invalid args `id` for command `delete_food`: command delete_food missing required key id");
}

// Each case runs against what the earlier ones left. "abc", "", " 4" and "99" delete nothing (3
// left). "+4" deletes 4 (2 left). "005" deletes 5 (1 left). "-6" matches no row. So a plus sign
// and leading zeros are read, but a leading blank is not.
TEST_F(FoodCommands, DeleteReadsTheIdRule) {
    exec("INSERT INTO foods (id, name) VALUES (4, 'A'), (5, 'B'), (6, 'C');");
    struct Case {
        const char* id;
        std::int64_t left;
    } cases[] = {{"abc", 3}, {"", 3}, {" 4", 3}, {"99", 3}, {"+4", 2}, {"005", 1}, {"-6", 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(call("delete_food", R"({"id":")" + std::string(c.id) + "\"}"), "null") << c.id;
        EXPECT_EQ(query_int("SELECT COUNT(*) FROM foods"), c.left) << c.id;
    }
}

// Triggers make every insert and delete fail. Each reply is a German prefix followed by the
// database's own message.
TEST_F(FoodCommands, DatabaseFailuresAreAnswered) {
    exec(
        "INSERT INTO foods (id, name) VALUES (1, 'A');"
        "CREATE TRIGGER no_insert BEFORE INSERT ON foods BEGIN SELECT RAISE(ABORT, 'gesperrt'); END;"
        "CREATE TRIGGER no_delete BEFORE DELETE ON foods BEGIN SELECT RAISE(ABORT, 'bleibt'); END;");
    std::vector<std::string> logs;
    // Collects only warn records, as "target: message", until log::reset.
    log::set_sink([&](log::Level level, std::string_view target, const std::string& message) {
        if (level == log::Level::warn) logs.push_back(std::string(target) + ": " + message);
    },
                  log::Level::info);
    EXPECT_EQ(call("add_food", R"({"id":"f","name":"B"})"), "ERR:Restaurant konnte nicht hinzugefügt werden: gesperrt");
    EXPECT_EQ(call("delete_food", R"({"id":"1"})"), "ERR:Restaurant konnte nicht gelöscht werden: bleibt");
    log::reset();
    // Only the failed add is logged at warn level; the failed delete is answered but leaves no
    // warn record.
    EXPECT_EQ(logs, std::vector<std::string>{"hourloom_lib::api: add_food failed: gesperrt"});
    // Neither failure changed the table.
    EXPECT_EQ(call("get_foods"), R"([{"id":"1","name":"A"}])");
}

}  // namespace
}  // namespace hourloom::masterdata
