#include "masterdata/checked_delete.hpp"

#include "base/text.hpp"
#include "db/schema.hpp"

namespace hourloom::masterdata {
namespace {

// The row and all its entries, or nothing: every exit before the commit rolls back.
Status delete_with_entries(db::Connection& conn, const CheckedDelete& kind, const std::string& id) {
    auto transaction = db::Transaction::begin(conn);
    if (!transaction) return std::move(transaction).take_error();
    if (auto deleted = db::execute_statement(conn, kind.delete_entries_sql, {db::text(id)}); !deleted) {
        return std::move(deleted).take_error();
    }
    auto key = parse_id(id);
    if (!key) return make_error(std::string(kind.invalid_id));
    if (auto deleted = db::execute_statement(conn, kind.delete_row_sql, {db::integer(*key)}); !deleted) {
        return std::move(deleted).take_error();
    }
    return transaction->commit();
}

Status delete_row(db::Connection& conn, const CheckedDelete& kind, const std::string& id) {
    auto key = parse_id(id);
    if (!key) return make_error(std::string(kind.invalid_id));
    if (auto deleted = db::execute_statement(conn, kind.delete_row_sql, {db::integer(*key)}); !deleted) {
        return make_error("Löschen fehlgeschlagen: " + deleted.error());
    }
    return {};
}

}  // namespace

Status checked_delete(db::Connection& conn, const CheckedDelete& kind, const std::string& id,
                      bool force) {
    std::int64_t entries = 0;
    if (db::table_exists(conn, "timesheet_entries")) {
        // Bound as text so the id column is compared as text, exactly as the entries store it;
        // a count that cannot be taken counts as none.
        entries = db::query_integer_with_params(conn, kind.count_entries_sql, {db::text(id)}).value_or(0);
    }
    if (entries > 0 && !force) return make_error(kind.refusal(entries));
    if (entries > 0) return delete_with_entries(conn, kind, id);
    return delete_row(conn, kind, id);
}

}  // namespace hourloom::masterdata
