#pragma once
// Walking the rows of a master-data list. The lists never fail: a missing table, a statement that
// cannot be started, unreadable rows and a failing step give an empty or shortened list.
#include <optional>
#include <string_view>
#include <vector>

#include "db/database.hpp"

namespace hourloom::masterdata {

struct ListQuery {
    std::string_view table;           // asked for with table_exists first
    std::string_view sql;             // selects the record's fields in field order
    std::string_view prepare_failed;  // log text before the database error, e.g. "prepare foods failed: "
    std::string_view start_failed;    // e.g. "query_map foods failed: "
};

// The started statement, or nothing (logged when preparing or starting failed).
std::optional<db::Statement> start_list_query(db::Connection& conn, const ListQuery& query);

// The records of all readable rows, in statement order: a row `read` fails on is left out; a
// failing step ends the walk unlogged.
template <class Record>
std::vector<Record> list_rows(db::Connection& conn, const ListQuery& query,
                              Status (*read)(db::Statement&, Record&)) {
    std::vector<Record> list;
    auto stmt = start_list_query(conn, query);
    if (!stmt) return list;
    (void)db::for_each_row(*stmt, [&](db::Statement& row) -> Status {
        Record record;
        if (read(row, record)) list.push_back(std::move(record));
        return {};
    });
    return list;
}

}  // namespace hourloom::masterdata
