#pragma once
// debug_db_info: which database is in use and how many rows its main tables hold.
#include <cstdint>
#include <string>
#include <string_view>

#include "db/database.hpp"
#include "db/db_state.hpp"

namespace hourloom::app {

struct DbInfo {
    std::string db_path;
    std::int64_t employees = 0;
    std::int64_t projects = 0;
    std::int64_t foods = 0;
    std::int64_t entries = 0;
    std::int64_t meals = 0;
    bool using_fallback = false;
};

// Row count of a table of fixed name; 0 when it does not exist or cannot be counted.
std::int64_t count_rows(db::Connection& conn, std::string_view table);

DbInfo debug_db_info(db::DbState& state);

std::string db_info_to_json(const DbInfo& info);

}  // namespace hourloom::app
