/*
 * Loads what is stored for one employee on a set of requested dates and returns one DayInput per
 * requested date. Under the connection lock it reads two queries over the span from the smallest
 * to the largest requested date, meals first and entries second, through WeekQuery, which drops
 * rows of dates in that span that were not asked for. Both results land in maps keyed by date. A
 * final walk in request order takes each date's data out of the maps, so a repeated date gets its
 * data only at its first position.
 */
#include "timesheet/get_timesheet.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/text.hpp"
#include "timesheet/timesheet_sql.hpp"

namespace hourloom::timesheet {
namespace {

using DateSet = std::unordered_set<std::string>;
using MealMap = std::unordered_map<std::string, std::optional<std::string>>;
using RowMap = std::unordered_map<std::string, std::vector<RowInput>>;

// A text that is_blank accepts becomes no value, so a blank stored project or meal reads back the
// same as a missing one.
std::optional<std::string> unless_blank(std::optional<std::string> text) {
    if (text && is_blank(*text)) return std::nullopt;
    return text;
}

// The week range of one employee: date (column 0) first, rows of days not asked for skipped;
// `on_row(row, date) -> Status` reads the rest.
struct WeekQuery {
    // Holds references only, so the connection, id, bounds and date set must outlive it, as they
    // do in get_timesheet, where all of them live longer than the two reads.
    db::Connection& conn;
    const std::string& employee_id;
    const std::string& first;
    const std::string& last;
    const DateSet& requested;

    template <class OnRow>
    Status each_requested_row(std::string_view statement, OnRow&& on_row) const {
        auto stmt = db::prepare_query(conn, statement, {db::text(employee_id), db::text(first), db::text(last)});
        if (!stmt) return std::move(stmt).take_error();
        return db::for_each_row(*stmt, [&](db::Statement& row) -> Status {
            std::string date;
            if (auto status = db::read_columns(row, {&date}); !status) return status;
            // For example, when a Monday and a Wednesday are asked for, the range also covers the
            // Tuesday between them, and the Tuesday's rows are skipped here.
            if (!requested.contains(date)) return {};
            return on_row(row, std::move(date));
        });
    }
};

// The food choice is column 1. Assigning instead of inserting means a date seen twice keeps its
// last row.
Status read_meals(const WeekQuery& week, MealMap& meals) {
    return week.each_requested_row(sql::week_meals, [&](db::Statement& row, std::string date) -> Status {
        std::optional<std::string> food;
        if (auto status = db::read_columns(row, 1, {&food}); !status) return status;
        meals[std::move(date)] = unless_blank(std::move(food));
        return {};
    });
}

// Rows arrive ordered by date and then row_index, so each date's vector keeps the stored order.
// Gaps in row_index close up, because the position in the vector is all that is returned.
Status read_rows(const WeekQuery& week, RowMap& rows) {
    return week.each_requested_row(sql::week_entries, [&](db::Statement& row, std::string date) -> Status {
        std::string project;
        RowInput input;
        if (auto status = db::read_columns(row, 1, {&project, &input.hours, &input.overtime}); !status) return status;
        input.project_id = unless_blank(std::move(project));
        rows[std::move(date)].push_back(std::move(input));
        return {};
    });
}

}  // namespace

Result<std::vector<DayInput>> get_timesheet(db::DbState& state, const GetTimesheetArgs& args) {
    std::vector<DayInput> days;
    // Returning before the lock also keeps minmax_element from being run on an empty list, whose
    // result would be dereferenced below.
    if (args.dates.empty()) return days;
    std::lock_guard lock(state.conn_lock);

    // The set drops duplicate dates; the order and the repeats of the reply come from args.dates,
    // not from this set.
    const DateSet requested(args.dates.begin(), args.dates.end());
    // Byte order, as SQLite compares text: date order for "YYYY-MM-DD".
    const auto [first, last] = std::minmax_element(args.dates.begin(), args.dates.end());
    const WeekQuery week{state.conn, args.employee_id, *first, *last, requested};

    MealMap meals;
    // Either read failing returns only the error, never a partial list of days.
    if (auto status = read_meals(week, meals); !status) return std::move(status).take_error();
    RowMap rows;
    if (auto status = read_rows(week, rows); !status) {
        return std::move(status).take_error();
    }

    days.reserve(args.dates.size());
    // extract removes the key it finds. The second occurrence of a repeated date therefore finds
    // nothing and keeps no meal and no rows.
    for (const std::string& date : args.dates) {
        DayInput day{date, std::nullopt, {}};
        if (auto meal = meals.extract(date)) day.food_id = std::move(meal.mapped());
        if (auto stored = rows.extract(date)) day.rows = std::move(stored.mapped());
        days.push_back(std::move(day));
    }
    return days;
}

}  // namespace hourloom::timesheet
