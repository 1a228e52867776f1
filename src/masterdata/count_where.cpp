#include "masterdata/count_where.hpp"

namespace hourloom::masterdata {

std::int64_t count_where(db::Connection& conn, std::string_view sql, std::string_view value) {
    // Bound as text so the id column is compared as text, exactly as the entries store it.
    auto stmt = db::prepare_query(conn, sql, {db::text(value)});
    if (!stmt) return 0;
    auto step = db::next_row(*stmt);
    if (!step || *step != db::Step::row) return 0;
    auto count = db::column_integer(*stmt, 0);
    return count ? *count : 0;
}

}  // namespace hourloom::masterdata
