#pragma once
// Deleting an employee or a project after counting the time entries that name it; when forced,
// the entries go with it in one transaction.
#include <cstdint>
#include <string>
#include <string_view>

#include "db/database.hpp"

namespace hourloom::masterdata {

struct CheckedDelete {
    std::string_view count_entries_sql;   // one text parameter: the id as received
    std::string_view delete_entries_sql;  // the same parameter
    std::string_view delete_row_sql;      // one integer parameter: the parsed id
    std::string_view invalid_id;          // the answer for an id that is not a number
    std::string (*refusal)(std::int64_t entries);
};

// Runs with the connection lock held.
Status checked_delete(db::Connection& conn, const CheckedDelete& kind, const std::string& id,
                      bool force);

}  // namespace hourloom::masterdata
