#include "db/database.hpp"

#include <sqlite3.h>

#include <type_traits>
#include <variant>

#include "base/text.hpp"

namespace hourloom::db {

static_assert(foreign_key_refused == SQLITE_CONSTRAINT_FOREIGNKEY);

namespace {

// A failure the layer finds itself; it carries no SQLite code.
DbError layer_error(std::string text) { return DbError(make_error(std::move(text))); }

const char* storage_class_name(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "Integer";
        case SQLITE_FLOAT: return "Real";
        case SQLITE_TEXT: return "Text";
        case SQLITE_BLOB: return "Blob";
        default: return "Null";
    }
}

DbError invalid_column_type(Statement& row, int index, int type) {
    const char* name = sqlite3_column_name(row.get(), index);
    return layer_error(std::string("Invalid column type ") + storage_class_name(type) +
                       " at index: " + std::to_string(index) + ", name: " + (name ? name : ""));
}

DbError invalid_column_index(int index) { return layer_error("Invalid column index: " + std::to_string(index)); }

// The bytes of a value already known to be TEXT.
std::string_view text_bytes(sqlite3_value* value) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    // Text first, then its length: that order keeps SQLite from converting the value twice.
    const auto size = static_cast<std::size_t>(sqlite3_value_bytes(value));
    return bytes ? std::string_view(bytes, size) : std::string_view();
}

// Ids and dates are ASCII; only text with other bytes needs the full UTF-8 check. Or-ing all
// bytes instead of stopping at the first high one lets the compiler check many at a time.
bool valid_utf8(std::string_view text) {
    unsigned char high = 0;
    for (char c : text) high |= static_cast<unsigned char>(c);
    return high < 0x80 || !utf8_problem(text);
}

// One column's value and storage class, as `read_columns` stores it by the target's rule. Each
// `store` writes its target only when the value follows the rule and builds no error: a long
// list reads hundreds of thousands of columns that are fine.
struct Column {
    sqlite3_value* value;
    int type;
};

bool store(const Column& column, std::string_view* out) {
    if (column.type != SQLITE_TEXT) return false;
    const std::string_view text = text_bytes(column.value);
    if (!valid_utf8(text)) return false;
    *out = text;
    return true;
}

bool store(const Column& column, std::string* out) {
    std::string_view text;
    if (!store(column, &text)) return false;
    out->assign(text);
    return true;
}

bool store(const Column& column, double* out) {
    if (column.type == SQLITE_FLOAT) *out = sqlite3_value_double(column.value);
    else if (column.type == SQLITE_INTEGER) *out = static_cast<double>(sqlite3_value_int64(column.value));
    else return false;
    return true;
}

bool store(const Column& column, std::int64_t* out) {
    if (column.type != SQLITE_INTEGER) return false;
    *out = static_cast<std::int64_t>(sqlite3_value_int64(column.value));
    return true;
}

bool store(const Column& column, bool* out) {
    std::int64_t flag = 0;
    if (!store(column, &flag)) return false;
    *out = flag != 0;
    return true;
}

bool store(const Column& column, KeyColumn out) {
    std::int64_t key = 0;
    if (!store(column, &key)) return false;
    *out.text = std::to_string(key);
    return true;
}

bool store(const Column& column, RealOrZero out) {
    if (column.type != SQLITE_NULL) return store(column, out.value);
    *out.value = 0;
    return true;
}

// NULL as nothing, anything else by the rule of the wrapped kind.
template <class T, class Target>
bool store_optional(const Column& column, std::optional<T>& out, Target as) {
    if (column.type == SQLITE_NULL) {
        out.reset();
        return true;
    }
    T value{};
    if (!store(column, as(&value))) return false;
    out = std::move(value);
    return true;
}

template <class T>
bool store(const Column& column, std::optional<T>* out) {
    return store_optional(column, *out, [](T* value) { return value; });
}

bool store(const Column& column, OptionalKeyColumn out) {
    return store_optional(column, *out.text, [](std::string* text) { return KeyColumn{text}; });
}

bool store_column(const Column& column, const ColumnTarget& target) {
    // A year's list_entries reads hundreds of thousands of text views and reals: those two are
    // tested first, as the general dispatch costs measurably more per column.
    if (auto* const* view = std::get_if<std::string_view*>(&target)) return store(column, *view);
    if (auto* const* real = std::get_if<double*>(&target)) return store(column, *real);
    return std::visit([&](auto out) { return store(column, out); }, target);
}

template <class T>
constexpr bool is_text_target = std::is_same_v<T, std::string_view*> ||
                                std::is_same_v<T, std::optional<std::string_view>*> ||
                                std::is_same_v<T, std::string*> ||
                                std::is_same_v<T, std::optional<std::string>*>;

// Why a column broke its target's rule: text that is not UTF-8 for a text target, else its
// storage class.
DbError column_error(Statement& row, int index, const ColumnTarget& target) {
    sqlite3_value* value = sqlite3_column_value(row.get(), index);
    const int type = sqlite3_value_type(value);
    const bool text_target = std::visit([](auto out) { return is_text_target<decltype(out)>; }, target);
    if (type == SQLITE_TEXT && text_target) {
        return layer_error("Conversion error from type Text at index: " + std::to_string(index) + ", " +
                           *utf8_problem(text_bytes(value)));
    }
    return invalid_column_type(row, index, type);
}

}  // namespace

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        if (handle_) sqlite3_close_v2(handle_);
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Connection::~Connection() {
    if (handle_) sqlite3_close_v2(handle_);
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        if (handle_) sqlite3_finalize(handle_);
        handle_ = other.handle_;
        db_ = other.db_;
        other.handle_ = nullptr;
    }
    return *this;
}

Statement::~Statement() {
    if (handle_) sqlite3_finalize(handle_);
}

DbError format_database_error(sqlite3* db, int code) {
    if (db == nullptr) {
        return DbError(make_error("Error code " + std::to_string(code) + ": " + sqlite3_errstr(code)), code);
    }
    // The connection holds the extended form of `code`, unless a later call replaced it.
    const int extended = sqlite3_extended_errcode(db);
    return DbError(make_error(sqlite3_errmsg(db)), (extended & 0xFF) == (code & 0xFF) ? extended : code);
}

DbError format_database_error(sqlite3* db, int code, std::string_view sql) {
    DbError error = format_database_error(db, code);
    if (db != nullptr && (code & 0xFF) == SQLITE_ERROR) {
        int offset = sqlite3_error_offset(db);
        if (offset >= 0) {
            error.text += " in " + std::string(sql) + " at offset " + std::to_string(offset);
        }
    }
    return error;
}

DbResult<Statement> prepare_statement(Connection& conn, std::string_view sql) {
    sqlite3_stmt* handle = nullptr;
    int rc = sqlite3_prepare_v3(conn.get(), sql.data(), static_cast<int>(sql.size()), 0, &handle,
                                nullptr);
    if (rc != SQLITE_OK) {
        if (handle) sqlite3_finalize(handle);
        return format_database_error(conn.get(), rc, sql);
    }
    if (handle == nullptr) {
        // Only white space or comments: nothing to run.
        return format_database_error(nullptr, SQLITE_MISUSE);
    }
    return Statement(handle, conn.get());
}

DbStatus bind_parameter(Statement& stmt, int position, const Value& value) {
    sqlite3_stmt* s = stmt.get();
    int rc = std::visit(
        [&](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Null>) {
                return sqlite3_bind_null(s, position);
            } else if constexpr (std::is_same_v<T, std::string_view>) {
                // SQLite binds a null pointer as NULL; an empty view may have one.
                return sqlite3_bind_text64(s, position, v.data() ? v.data() : "", v.size(),
                                           SQLITE_TRANSIENT, SQLITE_UTF8);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return sqlite3_bind_int64(s, position, v);
            } else {
                return sqlite3_bind_double(s, position, v);
            }
        },
        value);
    if (rc != SQLITE_OK) return format_database_error(stmt.db(), rc);
    return {};
}

DbStatus bind_parameters(Statement& stmt, std::span<const Value> values) {
    const int needed = sqlite3_bind_parameter_count(stmt.get());
    const int given = static_cast<int>(values.size());
    if (given != needed) {
        const int reported = given < needed ? given : needed + 1;
        return layer_error("Wrong number of parameters passed to query. Got " +
                           std::to_string(reported) + ", needed " + std::to_string(needed));
    }
    for (int i = 0; i < given; ++i) {
        if (auto status = bind_parameter(stmt, i + 1, values[static_cast<std::size_t>(i)]); !status) {
            return status;
        }
    }
    return {};
}

DbResult<Statement> prepare_query(Connection& conn, std::string_view sql, Params params) {
    auto stmt = prepare_statement(conn, sql);
    if (!stmt) return stmt;
    if (auto status = bind_parameters(*stmt, params); !status) return std::move(status).take_error();
    return stmt;
}

DbResult<Step> next_row(Statement& stmt) {
    int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) return Step::row;
    if (rc == SQLITE_DONE) {
        sqlite3_reset(stmt.get());
        return Step::done;
    }
    DbError error = format_database_error(stmt.db(), rc);
    sqlite3_reset(stmt.get());
    return error;
}

DbResult<std::int64_t> execute_statement(Connection& conn, std::string_view sql,
                                         std::span<const Value> params) {
    auto stmt = prepare_statement(conn, sql);
    if (!stmt) return std::move(stmt).take_error();
    if (auto status = bind_parameters(*stmt, params); !status) return std::move(status).take_error();
    int rc = sqlite3_step(stmt->get());
    if (rc == SQLITE_ROW) {
        sqlite3_reset(stmt->get());
        return layer_error("Execute returned results - did you mean to call query?");
    }
    if (rc != SQLITE_DONE) {
        DbError error = format_database_error(conn.get(), rc);
        sqlite3_reset(stmt->get());
        return error;
    }
    sqlite3_reset(stmt->get());
    return static_cast<std::int64_t>(sqlite3_changes64(conn.get()));
}

DbResult<std::int64_t> execute_statement(Connection& conn, std::string_view sql, Params params) {
    return execute_statement(conn, sql, std::span<const Value>(params.begin(), params.size()));
}

DbStatus run_sql_batch(Connection& conn, std::string_view sql) {
    const char* pos = sql.data();
    const char* end = sql.data() + sql.size();
    while (pos < end) {
        sqlite3_stmt* handle = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v3(conn.get(), pos, static_cast<int>(end - pos), 0, &handle, &tail);
        if (rc != SQLITE_OK) {
            if (handle) sqlite3_finalize(handle);
            return format_database_error(conn.get(), rc, std::string_view(pos, end - pos));
        }
        if (handle == nullptr) break;  // only white space or comments remain
        Statement stmt(handle, conn.get());
        rc = sqlite3_step(handle);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return format_database_error(conn.get(), rc);
        if (tail == nullptr || tail <= pos) break;
        pos = tail;
    }
    return {};
}

DbStatus read_columns(Statement& row, int first, std::initializer_list<ColumnTarget> targets) {
    const int count = sqlite3_column_count(row.get());
    int index = first;
    for (const ColumnTarget& target : targets) {
        if (index < 0 || index >= count) return invalid_column_index(index);
        // The column is fetched once as a value, so type and content cost one statement call
        // instead of two or three. SQLite calls such a value unsafe only across threads; a
        // connection is used by one thread at a time, under the lock its caller holds.
        sqlite3_value* value = sqlite3_column_value(row.get(), index);
        const Column column{value, sqlite3_value_type(value)};
        if (!store_column(column, target)) return column_error(row, index, target);
        ++index;
    }
    return {};
}

DbStatus read_columns(Statement& row, std::initializer_list<ColumnTarget> targets) {
    return read_columns(row, 0, targets);
}

DbResult<std::int64_t> query_integer_with_params(Connection& conn, std::string_view sql,
                                                 Params params) {
    auto stmt = prepare_query(conn, sql, params);
    if (!stmt) return std::move(stmt).take_error();
    auto step = next_row(*stmt);
    if (!step) return std::move(step).take_error();
    if (*step == Step::done) return layer_error("Query returned no rows");
    std::int64_t value = 0;
    if (auto status = read_columns(*stmt, {&value}); !status) return std::move(status).take_error();
    return value;
}

void rollback_if_in_transaction(Connection& conn) {
    if (conn && sqlite3_get_autocommit(conn.get()) == 0) {
        (void)run_sql_batch(conn, "ROLLBACK");
    }
}

DbResult<Transaction> Transaction::begin(Connection& conn) {
    if (auto status = run_sql_batch(conn, "BEGIN DEFERRED"); !status) {
        return std::move(status).take_error();
    }
    return Transaction(conn);
}

Transaction::~Transaction() {
    if (conn_) rollback_if_in_transaction(*conn_);
}

DbStatus Transaction::commit() {
    DbStatus status = run_sql_batch(*conn_, "COMMIT");
    if (status) conn_ = nullptr;
    return status;
}

BusyWaitOff::BusyWaitOff(Connection& conn) : conn_(conn) { sqlite3_busy_timeout(conn_.get(), 0); }

BusyWaitOff::~BusyWaitOff() { sqlite3_busy_timeout(conn_.get(), busy_timeout_ms); }

}  // namespace hourloom::db
