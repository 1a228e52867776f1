#pragma once
// Master data written with SQL and small payload builders for the timesheet command tests.
#include <string>

#include "test_support.hpp"

namespace hourloom::testing {

class TimesheetFixture : public CommandFixture {
protected:
    // Grade 1 at 20 €/h; employee 3 with that grade and 25 €/h overtime; employee 4 without a
    // grade at 30 €/h overtime; projects 7 and 8.
    void seed_master_data() {
        exec(
            "INSERT INTO grades (id, name, rate_eur_h) VALUES (1, 'Geselle', 20);"
            "INSERT INTO employees (id, name, grade_id, overtime_rate_eur_h) VALUES (3, 'Anna', 1, 25);"
            "INSERT INTO employees (id, name, grade_id, overtime_rate_eur_h) VALUES (4, 'Bernd', NULL, 30);"
            "INSERT INTO projects (id, name) VALUES (7, 'Dach'), (8, 'Keller');");
    }

    // A save_timesheet argument object for `employee` with the given JSON array of days.
    static std::string payload(const std::string& employee, const std::string& days_json) {
        return R"({"payload":{"employee_id":")" + employee + R"(","week":"2025-W02","days":)" +
               days_json + "}}";
    }

    // One day object with the given JSON array of rows and food (a JSON value text).
    static std::string day(const std::string& date, const std::string& rows_json,
                           const std::string& food_json = "null") {
        return R"({"date":")" + date + R"(","food_id":)" + food_json + R"(,"rows":)" + rows_json + "}";
    }

    std::string save(const std::string& employee, const std::string& days_json) {
        return call("save_timesheet", payload(employee, days_json));
    }

    std::int64_t count(const std::string& table, const std::string& where = "1") {
        return query_int("SELECT COUNT(*) FROM " + table + " WHERE " + where);
    }

    double query_real(const std::string& sql) { return query_value<double>(sql); }
};

}  // namespace hourloom::testing
