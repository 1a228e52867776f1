/*
 * Starts a master-data list statement, giving nothing when the table is absent or the statement
 * cannot be prepared or bound, with each of the two failures logged under the query's own prefix.
 */
#include "masterdata/list_rows.hpp"

#include "base/log.hpp"
#include "db/schema.hpp"

namespace hourloom::masterdata {

std::optional<db::Statement> start_list_query(db::Connection& conn, const ListQuery& query) {
    // A missing table is not logged; the caller just gets an empty list.
    if (!db::table_exists(conn, query.table)) return std::nullopt;
    auto stmt = db::prepare_statement(conn, query.sql);
    if (!stmt) {
        log::record(log::Level::warn, log::target_api, [&] {
            return std::string(query.prepare_failed) + stmt.error();
        });
        return std::nullopt;
    }
    // The list statements take no parameters; one that expects some cannot start.
    if (auto status = db::bind_parameters(*stmt, {}); !status) {
        log::record(log::Level::warn, log::target_api, [&] {
            return std::string(query.start_failed) + status.error();
        });
        return std::nullopt;
    }
    return std::move(stmt).value();
}

}  // namespace hourloom::masterdata
