#include "masterdata/foods.hpp"

#include <mutex>

#include "base/log.hpp"
#include "base/text.hpp"
#include "masterdata/list_rows.hpp"

namespace hourloom::masterdata {
namespace {

constexpr ListQuery all_foods{"foods", "SELECT id, name FROM foods ORDER BY name ASC",
                              "prepare foods failed: ", "query_map foods failed: "};

}  // namespace

std::vector<Food> get_foods(db::DbState& state) {
    std::lock_guard lock(state.conn_lock);
    return list_rows<Food>(state.conn, all_foods, read_food);
}

Status add_food(db::DbState& state, const std::string& /*id: the database assigns the key*/,
                const std::string& name) {
    std::lock_guard lock(state.conn_lock);
    auto inserted = db::execute_statement(state.conn, "INSERT INTO foods (name) VALUES (?1)",
                                          {db::text(trim_white_space(name))});
    if (!inserted) {
        const std::string& error = inserted.error();
        log::record(log::Level::warn, log::target_api, [&] { return "add_food failed: " + error; });
        // Answered, not only logged: the page must not empty its input for a name never stored.
        return make_error("Restaurant konnte nicht hinzugefügt werden: " + error);
    }
    return {};
}

Status delete_food(db::DbState& state, const std::string& id) {
    // An id that is not a number names no option: nothing to delete.
    auto key = parse_id(id);
    if (!key) return {};
    std::lock_guard lock(state.conn_lock);
    auto deleted = db::execute_statement(state.conn, "DELETE FROM foods WHERE id = ?1", {db::integer(*key)});
    if (!deleted) return make_error("Restaurant konnte nicht gelöscht werden: " + deleted.error());
    return {};
}

}  // namespace hourloom::masterdata
