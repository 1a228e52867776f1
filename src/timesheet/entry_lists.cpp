#include "timesheet/entry_lists.hpp"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string_view>

#include "base/text.hpp"
#include "timesheet/timesheet_sql.hpp"

namespace hourloom::timesheet {
namespace {

// A time-entry or meal row whose texts point into the statement's current row.
struct EntryInRow {
    std::string_view employee_id, project_id, work_date;
    double hours = 0, overtime = 0, hours_decimal = 0, cost_eur = 0;
};

struct MealInRow {
    std::string_view employee_id, work_date;
    std::optional<std::string_view> food_id;
};

Status read_entry(db::Statement& stmt, EntryInRow& row) {
    return db::read_columns(stmt, {&row.employee_id, &row.project_id, &row.work_date, &row.hours, &row.overtime,
                                   &row.hours_decimal, &row.cost_eur});
}

Status read_meal(db::Statement& stmt, MealInRow& row) {
    // food_id (column 2) is read first, so a row with several bad columns names it.
    if (auto status = db::read_columns(stmt, 2, {&row.food_id}); !status) return status;
    if (auto status = db::read_columns(stmt, {&row.employee_id, &row.work_date}); !status) return status;
    // A stored blank counts as no meal; otherwise the text goes out as stored.
    if (row.food_id && is_blank(*row.food_id)) row.food_id.reset();
    return {};
}

struct RangeQuery {
    std::string_view rows, count;
    std::size_t bytes_per_row;  // about what one row takes in the reply
};

constexpr RangeQuery entry_query{sql::list_entries, sql::count_entries, 136};
constexpr RangeQuery meal_query{sql::list_meals, sql::count_meals, 64};

// A year's list is megabytes. Sized from its row count, the reply is written into one block:
// growing it by doubling wrote it into fresh memory again and again, and the page faults of
// fresh memory were a good part of the window's wait. A count that fails only loses the estimate.
std::size_t reply_estimate(db::Connection& conn, const RangeQuery& query, const DateRangeArgs& args) {
    constexpr std::size_t least = std::size_t{16} * 1024;
    auto rows = db::query_integer_with_params(conn, query.count, {db::text(args.from), db::text(args.to)});
    if (!rows || *rows <= 0) return least;
    return std::max(least, static_cast<std::size_t>(*rows) * query.bytes_per_row + 2);
}

// Runs a range query and writes every row as it is read; no partial list on failure.
// The rows are counted once the first row is read: the list's statement then holds the file's
// read lock, so the count sees the same rows and never waits on a locked file a second time
// (the list's own step is the one wait, and its error the answer).
template <class Row, class Reader, class Writer>
Result<std::string> list_range(db::Connection& conn, const RangeQuery& query, const DateRangeArgs& args, Reader read,
                               Writer write) {
    auto stmt = db::prepare_query(conn, query.rows, {db::text(args.from), db::text(args.to)});
    if (!stmt) return std::move(stmt).take_error();
    ipc::JsonWriter writer;
    writer.begin_array();
    bool sized = false;
    auto walked = db::for_each_row(*stmt, [&](db::Statement& current) -> Status {
        if (!sized) {
            writer.reserve(reply_estimate(conn, query, args));
            sized = true;
        }
        Row row;
        if (auto status = read(current, row); !status) return status;
        write(writer, row);
        return {};
    });
    if (!walked) return std::move(walked).take_error();
    writer.end_array();
    return writer.take();
}

}  // namespace

Result<std::string> list_entries(db::DbState& state, const ListEntriesArgs& args) {
    std::lock_guard lock(state.conn_lock);
    return list_range<EntryInRow>(state.conn, entry_query, args, read_entry, entry_row_to_json<EntryInRow>);
}

Result<std::string> list_meals(db::DbState& state, const ListMealsArgs& args) {
    std::lock_guard lock(state.conn_lock);
    return list_range<MealInRow>(state.conn, meal_query, args, read_meal, meal_row_to_json<MealInRow>);
}

}  // namespace hourloom::timesheet
