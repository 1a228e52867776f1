/*
 * Builds the benchmark's synthetic firm deterministically, along with the JSON a page would send
 * to save one of its weeks. Dates are held as std::chrono days and are parsed from and formatted
 * to YYYY-MM-DD text. fill_firm writes grades, employees, projects and foods, then every week's
 * meals and three entries per employee and working day, all in one transaction. The frozen rate
 * and cost columns come from the same helpers that week_days_json draws its rows from, so a filled
 * week and a saved week hold the same values. firm_is_filled compares the entry count with the
 * shape to decide whether a reused file needs filling.
 */
#include "bench_data.hpp"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>

namespace hourloom::bench {
namespace {

using namespace std::chrono;

// Reads year, month and day with sscanf. Fields it cannot read stay 0, and no check is made on
// them.
sys_days parse_date(const std::string& text) {
    int y = 0;
    unsigned m = 0, d = 0;
    std::sscanf(text.c_str(), "%d-%u-%u", &y, &m, &d);
    return sys_days(year_month_day(year(y), month(m), day(d)));
}

// Formats with zero padding, so month 1 and day 5 print as 01 and 05. Sixteen bytes hold the ten
// characters of a four-digit year's date plus the terminator.
std::string format_date(sys_days day_value) {
    year_month_day ymd(day_value);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buffer;
}

// Deterministic numbers, so every run measures the same file.
struct Row {
    int project;
    double hours;
    double overtime;
};

// Mixes the employee, the day number and the position into one unsigned value using fixed
// multipliers, then derives each field from it. The project falls in 1..projects, the hours come
// from the five-entry table offset by position, and overtime is half an hour when the mix is
// divisible by 5. The same inputs always give the same row, which is what lets week_days_json
// rebuild a filled week exactly.
Row row_of(const FirmShape& shape, int employee, int day_number, int position) {
    const unsigned mix = static_cast<unsigned>(employee * 7919 + day_number * 104729 + position * 1299709);
    static constexpr double hours[] = {4.0, 3.0, 1.5, 2.5, 0.5};
    Row row{};
    row.project = 1 + static_cast<int>((mix / 3) % static_cast<unsigned>(shape.projects));
    row.hours = hours[(mix / 7 + position) % 5];
    row.overtime = (mix % 5 == 0) ? 0.5 : 0.0;
    return row;
}

// Grade g pays 18 + 3g per hour, so grade 1 pays 21 and grade 5 pays 33. With 5 grades, employee 7
// gets grade 1 + 7 % 5 = 3, and the overtime rates run from 24 to 27.
double grade_rate(int grade) { return 18.0 + 3.0 * grade; }
int grade_of(const FirmShape& shape, int employee) { return 1 + (employee % shape.grades); }
double overtime_rate(int employee) { return 24.0 + (employee % 4); }
int food_of(const FirmShape& shape, int employee, int day_number) {
    return 1 + (employee + day_number) % shape.foods;
}

}  // namespace

// Adds the days through the calendar, so the result rolls over month and year ends correctly.
std::string date_after(const std::string& first, int days) {
    return format_date(parse_date(first) + std::chrono::days(days));
}

// Week 0 runs from first_monday to the Saturday after it, and week w starts 7w days later. The
// seventh day of each week is never included.
std::vector<std::string> week_dates(const FirmShape& shape, int week) {
    std::vector<std::string> dates;
    dates.reserve(6);
    for (int d = 0; d < 6; ++d) dates.push_back(date_after(shape.first_monday, week * 7 + d));
    return dates;
}

// Expects employees × weeks × 6 days × 3 rows entries, which is 50 × 520 × 18 = 468000 for the
// default shape. A failed count query, or any other count, reads as not filled.
bool firm_is_filled(db::Connection& conn, const FirmShape& shape) {
    auto count = db::query_integer_with_params(conn, "SELECT COUNT(*) FROM timesheet_entries");
    return count && *count == static_cast<std::int64_t>(shape.employees) * shape.weeks * 6 * 3;
}

// Every insert runs inside the one transaction begun here, which is committed only at the end. Any
// failure returns its error early. The meal and entry inserts use two statements prepared once and
// reset after each step.
Status fill_firm(db::Connection& conn, const FirmShape& shape) {
    auto transaction = db::Transaction::begin(conn);
    if (!transaction) return std::move(transaction).take_error();
    for (int g = 1; g <= shape.grades; ++g) {
        if (auto s = db::execute_statement(conn,
                                           "INSERT INTO grades (id, name, rate_eur_h, rate_overtime_eur_h) "
                                           "VALUES (?1, ?2, ?3, ?4)",
                                           {db::integer(g), db::text("Stufe " + std::to_string(g)),
                                            db::real(grade_rate(g)), db::real(grade_rate(g) * 1.25)});
            !s) {
            return std::move(s).take_error();
        }
    }
    static const char* first_names[] = {"Anna", "Bernd", "Clara", "Dieter", "Emil", "Frieda", "Günther",
                                        "Hanna", "Ida", "Jörg"};
    for (int e = 1; e <= shape.employees; ++e) {
        const std::string name = std::string(first_names[e % 10]) + " Muster" + std::to_string(e);
        if (auto s = db::execute_statement(conn,
                                           "INSERT INTO employees (id, name, grade_id, overtime_rate_eur_h) "
                                           "VALUES (?1, ?2, ?3, ?4)",
                                           {db::integer(e), db::text(name), db::integer(grade_of(shape, e)),
                                            db::real(overtime_rate(e))});
            !s) {
            return std::move(s).take_error();
        }
    }
    for (int p = 1; p <= shape.projects; ++p) {
        if (auto s = db::execute_statement(conn, "INSERT INTO projects (id, name) VALUES (?1, ?2)",
                                           {db::integer(p), db::text("Baustelle " + std::to_string(p))});
            !s) {
            return std::move(s).take_error();
        }
    }
    for (int f = 1; f <= shape.foods; ++f) {
        if (auto s = db::execute_statement(conn, "INSERT INTO foods (id, name) VALUES (?1, ?2)",
                                           {db::integer(f), db::text("Essen " + std::to_string(f))});
            !s) {
            return std::move(s).take_error();
        }
    }

    // The insert lists no columns, so the three values fill the table's columns in declared order:
    // employee, date, food.
    auto meal = db::prepare_statement(conn, "INSERT INTO timesheet_meals VALUES (?1, ?2, ?3)");
    if (!meal) return std::move(meal).take_error();
    auto entry = db::prepare_statement(
        conn,
        "INSERT INTO timesheet_entries (id, employee_id, work_date, row_index, project_id, hours, overtime, "
        "applied_grade_id, applied_rate_eur_h, applied_overtime_rate_eur_h, hours_decimal, cost_eur, "
        "overtime_cost_eur) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    if (!entry) return std::move(entry).take_error();

    // Resets right after stepping so the statement can be rebound. Any code other than SQLITE_DONE
    // becomes a formatted database error.
    auto step_once = [&](db::Statement& stmt) -> Status {
        int rc = sqlite3_step(stmt.get());
        sqlite3_reset(stmt.get());
        if (rc != SQLITE_DONE) return db::format_database_error(conn.get(), rc);
        return {};
    };

    // Week by week, as the firm saves them.
    for (int week = 0; week < shape.weeks; ++week) {
        const auto dates = week_dates(shape, week);
        for (int e = 1; e <= shape.employees; ++e) {
            const std::string employee = std::to_string(e);
            for (int d = 0; d < 6; ++d) {
                const int day_number = week * 7 + d;
                const std::string food = std::to_string(food_of(shape, e, day_number));
                if (auto s = db::bind_parameters(*meal, {db::text(employee), db::text(dates[d]), db::text(food)}); !s) {
                    return s;
                }
                if (auto s = step_once(*meal); !s) return s;
                for (int i = 0; i < 3; ++i) {
                    const Row row = row_of(shape, e, day_number, i);
                    const int grade = grade_of(shape, e);
                    const std::string id = "ts-" + dates[d] + "-" + employee + "-" + std::to_string(i);
                    const std::string project = std::to_string(row.project);
                    // Parameters 8 to 13 carry the frozen grade, both rates, hours_decimal and the
                    // two costs. For example, 2.5 hours at grade 2 (rate 24) cost 60.
                    if (auto s = db::bind_parameters(
                            *entry, {db::text(id), db::text(employee), db::text(dates[d]), db::integer(i),
                                     db::text(project), db::real(row.hours), db::real(row.overtime),
                                     db::integer(grade), db::real(grade_rate(grade)), db::real(overtime_rate(e)),
                                     db::real(row.hours), db::real(row.hours * grade_rate(grade)),
                                     db::real(row.overtime * overtime_rate(e))});
                        !s) {
                        return s;
                    }
                    if (auto s = step_once(*entry); !s) return s;
                }
            }
        }
    }
    meal = db::Statement();
    entry = db::Statement();
    return transaction->commit();
}

// Emits the six dates of the week with the same food_of and row_of values that fill_firm stored,
// always three rows per day. Ids are written as quoted strings. The numbers come from
// std::to_string, which prints six decimals, so 4.0 appears as 4.000000.
std::string week_days_json(const FirmShape& shape, int employee, int week) {
    const auto dates = week_dates(shape, week);
    std::string json = "[";
    for (int d = 0; d < 6; ++d) {
        const int day_number = week * 7 + d;
        if (d > 0) json += ',';
        json += R"({"date":")" + dates[d] + R"(","food_id":")" + std::to_string(food_of(shape, employee, day_number)) +
                R"(","rows":[)";
        for (int i = 0; i < 3; ++i) {
            const Row row = row_of(shape, employee, day_number, i);
            if (i > 0) json += ',';
            json += R"({"project_id":")" + std::to_string(row.project) + R"(","hours":)" + std::to_string(row.hours) +
                    R"(,"overtime":)" + std::to_string(row.overtime) + "}";
        }
        json += "]}";
    }
    return json + "]";
}

}  // namespace hourloom::bench
