#include "app/app_db_info.hpp"

#include <mutex>
#include <optional>

#include "db/schema.hpp"
#include "ipc/json_writer.hpp"
#include "platform/path_text.hpp"

namespace hourloom::app {

std::int64_t count_rows(db::Connection& conn, std::string_view table) {
    if (!db::table_exists(conn, table)) return 0;
    // The names are the fixed table names below, never input.
    return db::query_integer_with_params(conn, "SELECT COUNT(*) FROM " + std::string(table)).value_or(0);
}

DbInfo debug_db_info(db::DbState& state) {
    std::lock_guard path_lock(state.path_lock);
    std::lock_guard conn_lock(state.conn_lock);
    DbInfo info;
    {
        std::lock_guard fallback_lock(state.fallback_lock);
        info.using_fallback = state.using_fallback;
    }
    info.db_path = platform::path_to_utf8_lossy(state.db_path);
    // The five counts read in one transaction whose first read takes the file's read lock: the
    // one wait when another program holds the file. When the lock cannot be had, the counts are
    // still tried, but without waiting again, so the window waits one busy timeout, not five.
    auto reading = db::Transaction::begin(state.conn);
    std::optional<db::BusyWaitOff> no_second_wait;
    if (!db::query_integer_with_params(state.conn, "SELECT COUNT(*) FROM sqlite_master")) {
        no_second_wait.emplace(state.conn);
    }
    info.employees = count_rows(state.conn, "employees");
    info.projects = count_rows(state.conn, "projects");
    info.foods = count_rows(state.conn, "foods");
    info.entries = count_rows(state.conn, "timesheet_entries");
    info.meals = count_rows(state.conn, "timesheet_meals");
    return info;
}

std::string db_info_to_json(const DbInfo& info) {
    ipc::JsonWriter writer;
    writer.begin_object()
        .member("db_path", info.db_path)
        .member("employees", info.employees)
        .member("projects", info.projects)
        .member("foods", info.foods)
        .member("entries", info.entries)
        .member("meals", info.meals)
        .member("using_fallback", info.using_fallback)
        .end_object();
    return writer.take();
}

}  // namespace hourloom::app
