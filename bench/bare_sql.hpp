#pragma once
// The commands' SQL run straight through the SQLite C interface: prepare, bind, step and read
// every column, with no record reading, no checks and no JSON. The yardstick for the commands.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "timesheet/timesheet_records.hpp"

namespace hourloom::bench {

struct BareResult {
    std::int64_t rows = 0;
    double checksum = 0;  // keeps the column reads from being optimised away
    std::string error;    // empty on success
};

// One statement with text parameters; every result column is read.
BareResult bare_query(sqlite3* db, std::string_view sql, const std::vector<std::string>& texts);

// The two week queries of get_timesheet.
BareResult bare_get_week(sqlite3* db, const std::string& employee, const std::string& first,
                         const std::string& last);

// Every statement saving runs for this payload (rows already checked and trimmed), in one
// transaction.
BareResult bare_save_week(sqlite3* db, const timesheet::SaveTimesheetPayload& payload);

}  // namespace hourloom::bench
