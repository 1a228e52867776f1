#include "timesheet/entry_lists.hpp"

#include <optional>
#include <string_view>

#include "base/text.hpp"
#include "timesheet/timesheet_sql.hpp"

namespace hourloom::timesheet {
namespace {

// An `EntryRow` or `MealRow` whose texts point into the statement's current row.
struct EntryInRow {
    std::string_view employee_id, project_id, work_date;
    double hours = 0, overtime = 0, hours_decimal = 0, cost_eur = 0;
};

struct MealInRow {
    std::string_view employee_id, work_date;
    std::optional<std::string_view> food_id;
};

Status read_entry(db::Statement& stmt, EntryInRow& row) {
    std::string_view* texts[] = {&row.employee_id, &row.project_id, &row.work_date};
    for (int i = 0; i < 3; ++i) {
        auto value = db::column_text_view(stmt, i);
        if (!value) return std::move(value).take_error();
        *texts[i] = *value;
    }
    double* numbers[] = {&row.hours, &row.overtime, &row.hours_decimal, &row.cost_eur};
    for (int i = 0; i < 4; ++i) {
        auto value = db::column_real(stmt, 3 + i);
        if (!value) return std::move(value).take_error();
        *numbers[i] = *value;
    }
    return {};
}

Status read_meal(db::Statement& stmt, MealInRow& row) {
    auto food = db::column_optional_text_view(stmt, 2);
    if (!food) return std::move(food).take_error();
    // A stored blank counts as no meal; otherwise the text goes out as stored.
    row.food_id = *food && !is_blank(**food) ? *food : std::nullopt;
    auto employee = db::column_text_view(stmt, 0);
    if (!employee) return std::move(employee).take_error();
    row.employee_id = *employee;
    auto date = db::column_text_view(stmt, 1);
    if (!date) return std::move(date).take_error();
    row.work_date = *date;
    return {};
}

// Runs a range query and writes every row as it is read; no partial list on failure.
template <class Row, class Reader, class Writer>
Result<std::string> list_range(db::Connection& conn, std::string_view statement, const DateRangeArgs& args,
                               Reader read, Writer write) {
    auto stmt = db::prepare_query(conn, statement, {db::text(args.from), db::text(args.to)});
    if (!stmt) return std::move(stmt).take_error();
    ipc::JsonWriter writer;
    writer.reserve(16 * 1024);  // a month's list without regrowing from nothing
    writer.begin_array();
    for (;;) {
        auto step = db::next_row(*stmt);
        if (!step) return std::move(step).take_error();
        if (*step == db::Step::done) break;
        Row row;
        if (auto status = read(*stmt, row); !status) return std::move(status).take_error();
        write(writer, row);
    }
    writer.end_array();
    return writer.take();
}

}  // namespace

Result<std::string> list_entries(db::Connection& conn, const ListEntriesArgs& args) {
    return list_range<EntryInRow>(conn, sql::list_entries, args, read_entry, write_entry_row<EntryInRow>);
}

Result<std::string> list_meals(db::Connection& conn, const ListMealsArgs& args) {
    return list_range<MealInRow>(conn, sql::list_meals, args, read_meal, write_meal_row<MealInRow>);
}

}  // namespace hourloom::timesheet
