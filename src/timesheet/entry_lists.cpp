#include "timesheet/entry_lists.hpp"

#include "lib/text.hpp"
#include "timesheet/timesheet_sql.hpp"

namespace hourloom::timesheet {
namespace {

Status read_entry(db::Statement& stmt, EntryRow& row) {
    std::string* texts[] = {&row.employee_id, &row.project_id, &row.work_date};
    for (int i = 0; i < 3; ++i) {
        auto value = db::column_text(stmt, i);
        if (!value) return std::move(value).take_error();
        *texts[i] = std::move(*value);
    }
    double* numbers[] = {&row.hours, &row.overtime, &row.hours_decimal, &row.cost_eur};
    for (int i = 0; i < 4; ++i) {
        auto value = db::column_real(stmt, 3 + i);
        if (!value) return std::move(value).take_error();
        *numbers[i] = *value;
    }
    return {};
}

Status read_meal(db::Statement& stmt, MealRow& row) {
    auto food = db::column_optional_text(stmt, 2);
    if (!food) return std::move(food).take_error();
    // A stored blank counts as no meal; otherwise the text goes out as stored.
    if (*food && !is_blank(**food)) row.food_id = std::move(*food);
    auto employee = db::column_text(stmt, 0);
    if (!employee) return std::move(employee).take_error();
    row.employee_id = std::move(*employee);
    auto date = db::column_text(stmt, 1);
    if (!date) return std::move(date).take_error();
    row.work_date = std::move(*date);
    return {};
}

// Runs a range query and reads every row with `read`; no partial list on failure.
template <class Row, class Reader>
Result<std::vector<Row>> list_range(db::Connection& conn, std::string_view statement,
                                    const DateRangeArgs& args, Reader read) {
    auto stmt = db::prepare_query(conn, statement, {db::text(args.from), db::text(args.to)});
    if (!stmt) return std::move(stmt).take_error();
    std::vector<Row> rows;
    for (;;) {
        auto step = db::next_row(*stmt);
        if (!step) return std::move(step).take_error();
        if (*step == db::Step::done) return rows;
        Row row;
        if (auto status = read(*stmt, row); !status) return std::move(status).take_error();
        rows.push_back(std::move(row));
    }
}

}  // namespace

Result<std::vector<EntryRow>> list_entries(db::Connection& conn, const ListEntriesArgs& args) {
    return list_range<EntryRow>(conn, sql::list_entries, args, read_entry);
}

Result<std::vector<MealRow>> list_meals(db::Connection& conn, const ListMealsArgs& args) {
    return list_range<MealRow>(conn, sql::list_meals, args, read_meal);
}

}  // namespace hourloom::timesheet
