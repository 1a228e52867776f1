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
BareResult bare_query(sqlite3* db, std::string_view text, const std::vector<std::string>& texts);

// The two week queries of get_timesheet.
BareResult bare_get_week(sqlite3* db, const std::string& employee, const std::string& first,
                         const std::string& last);

// Every statement saving runs for this payload (rows already checked and trimmed), in one
// transaction.
BareResult bare_save_week(sqlite3* db, const timesheet::SaveTimesheetPayload& payload);

// The least work that storing a week can cost: the same rows and frozen values written with
// statements prepared once for the whole run and the employee's rates looked up once per save.
// The floor for save_timesheet, which compiles every statement anew and freezes row by row.
class SaveFloor {
public:
    explicit SaveFloor(sqlite3* db);
    SaveFloor(const SaveFloor&) = delete;
    SaveFloor& operator=(const SaveFloor&) = delete;
    ~SaveFloor();

    BareResult save(const timesheet::SaveTimesheetPayload& payload);

private:
    bool prepared(BareResult& result);

    sqlite3* db_;
    sqlite3_stmt* rates_ = nullptr;
    sqlite3_stmt* meal_ = nullptr;
    sqlite3_stmt* clear_day_ = nullptr;
    sqlite3_stmt* entry_ = nullptr;
    std::string error_;
};

}  // namespace hourloom::bench
