#pragma once
// Counting the time entries that name a row by its id text.
#include <cstdint>
#include <string_view>

#include "db/database.hpp"

namespace hourloom::masterdata {

// Runs a one-parameter COUNT statement with `value` bound as text; any failure counts as 0.
std::int64_t count_where(db::Connection& conn, std::string_view sql, std::string_view value);

}  // namespace hourloom::masterdata
