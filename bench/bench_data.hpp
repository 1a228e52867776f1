#pragma once
// A realistic firm's database for the benchmark: 50 employees, 40 projects, ten years of weeks
// (Monday to Saturday) with three rows and a meal per employee and day.
#include <string>
#include <vector>

#include "db/database.hpp"

namespace hourloom::bench {

struct FirmShape {
    int employees = 50;
    int projects = 40;
    int grades = 5;
    int foods = 6;
    int weeks = 520;
    std::string first_monday = "2015-01-05";
};

// The six working dates (Monday to Saturday) of week `week` counted from the first Monday.
std::vector<std::string> week_dates(const FirmShape& shape, int week);
// "YYYY-MM-DD" of the first Monday plus `days`.
std::string date_after(const std::string& first, int days);

// Fills an empty database (schema already in place); the frozen rates and costs are computed as
// saving would freeze them.
Status fill_firm(db::Connection& conn, const FirmShape& shape);

// True when the file already holds the shape's time entries.
bool firm_is_filled(db::Connection& conn, const FirmShape& shape);

// The JSON days array of one employee's saved week, as the timesheet page sends it.
std::string week_days_json(const FirmShape& shape, int employee, int week);

}  // namespace hourloom::bench
