#pragma once
// The database layer every command body works through: one connection, statements compiled on
// use, positional parameters, strict column reading and one error text per failure.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.hpp"

// SQLite's handles, named here only; the sources that call SQLite include <sqlite3.h> themselves.
struct sqlite3;
struct sqlite3_stmt;

namespace hourloom::db {

// A database failure: its text, and SQLite's extended result code beside it (0 for the layer's
// own checks, such as a wrong number of parameters). It becomes a plain `Error` where a caller
// keeps only the text.
struct DbError : Error {
    DbError() = default;
    explicit DbError(Error error, int code = 0) : Error(std::move(error)), code(code) {}
    int code = 0;
};
template <class T>
using DbResult = Result<T, DbError>;
using DbStatus = DbResult<void>;

// SQLite's extended code for a change the foreign keys refuse (SQLITE_CONSTRAINT_FOREIGNKEY).
inline constexpr int foreign_key_refused = 787;

// An owned SQLite connection; closed when dropped.
class Connection {
public:
    Connection() = default;
    explicit Connection(sqlite3* handle) : handle_(handle) {}
    Connection(Connection&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    sqlite3* get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    sqlite3* handle_ = nullptr;
};

// An owned compiled statement; finalised when dropped.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3_stmt* handle, sqlite3* db) : handle_(handle), db_(db) {}
    Statement(Statement&& other) noexcept : handle_(other.handle_), db_(other.db_) {
        other.handle_ = nullptr;
    }
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    sqlite3_stmt* get() const { return handle_; }
    sqlite3* db() const { return db_; }

private:
    sqlite3_stmt* handle_ = nullptr;
    sqlite3* db_ = nullptr;
};

// A positional parameter value: NULL, text, 64-bit integer or double.
struct Null {};
using Value = std::variant<Null, std::string_view, std::int64_t, double>;

// An optional text bound as NULL when absent.
inline Value optional_text(const std::optional<std::string>& text) {
    return text ? Value(std::string_view(*text)) : Value(Null{});
}
inline Value text(std::string_view t) { return Value(t); }
inline Value integer(std::int64_t i) { return Value(i); }
inline Value real(double d) { return Value(d); }

using Params = std::initializer_list<Value>;

DbStatus run_sql_batch(Connection& conn, std::string_view sql);
DbResult<std::int64_t> execute_statement(Connection& conn, std::string_view sql, Params params = {});
DbResult<std::int64_t> execute_statement(Connection& conn, std::string_view sql,
                                         std::span<const Value> params);
DbResult<Statement> prepare_statement(Connection& conn, std::string_view sql);
DbStatus bind_parameter(Statement& stmt, int position, const Value& value);
// Binds all values in order and checks their number against the statement's parameters.
DbStatus bind_parameters(Statement& stmt, std::span<const Value> values);
inline DbStatus bind_parameters(Statement& stmt, Params values) {
    return bind_parameters(stmt, std::span<const Value>(values.begin(), values.size()));
}
// Prepares and binds in one go.
DbResult<Statement> prepare_query(Connection& conn, std::string_view sql, Params params = {});

enum class Step { row,
                  done };
// Advances to the next row; resets the statement at the end or on failure.
DbResult<Step> next_row(Statement& stmt);

// Calls `on_row(stmt)` (giving a `DbStatus` or a `Status`) on every row in statement order; the
// first failing step or `on_row` ends the walk with its error.
template <class OnRow>
DbStatus for_each_row(Statement& stmt, OnRow&& on_row) {
    for (;;) {
        auto step = next_row(stmt);
        if (!step) return std::move(step).take_error();
        if (*step == Step::done) return {};
        if (auto status = on_row(stmt); !status) return DbError(std::move(status).take_error());
    }
}

// Every row as read by `read(stmt, row)` (as `on_row` above) into a fresh `Row`, in statement
// order; no partial list on failure.
template <class Row, class Read>
DbResult<std::vector<Row>> collect_rows(Statement& stmt, Read&& read) {
    std::vector<Row> rows;
    auto walked = for_each_row(stmt, [&](Statement& current) {
        Row row{};
        auto status = read(current, row);
        if (status) rows.push_back(std::move(row));
        return status;
    });
    if (!walked) return std::move(walked).take_error();
    return rows;
}

// The column kinds whose field type alone does not say the rule.
struct KeyColumn {  // INTEGER, as decimal text
    std::string* text;
};
struct OptionalKeyColumn {  // NULL as nothing, or INTEGER as decimal text
    std::optional<std::string>* text;
};
struct RealOrZero {  // NULL as 0, or INTEGER or REAL
    double* value;
};

// Where `read_columns` puts one column, and the rule the value must follow:
// - texts (views or owned): TEXT that is valid UTF-8; the optional ones also NULL, as nothing. A
//   view points into the current row and lasts until the statement steps, resets or is finalised.
// - double: INTEGER or REAL; std::int64_t: INTEGER; bool: INTEGER, true unless 0.
using ColumnTarget = std::variant<std::string_view*, std::optional<std::string_view>*, std::string*,
                                  std::optional<std::string>*, double*, std::int64_t*, bool*, KeyColumn,
                                  OptionalKeyColumn, RealOrZero>;
// Reads columns 0, 1, ... of the current row into `targets`, stopping at the first column that
// breaks its rule with that column's error. One call per row keeps long lists cheap.
DbStatus read_columns(Statement& row, std::initializer_list<ColumnTarget> targets);
// The same from column `first` on, for rows whose columns are read in more than one step.
DbStatus read_columns(Statement& row, int first, std::initializer_list<ColumnTarget> targets);

DbResult<std::int64_t> query_integer_with_params(Connection& conn, std::string_view sql,
                                                 Params params = {});

// Runs "ROLLBACK" when a transaction is open; a failing rollback is ignored.
void rollback_if_in_transaction(Connection& conn);

// Runs "BEGIN DEFERRED" on construction and rolls back unless committed.
class Transaction {
public:
    static DbResult<Transaction> begin(Connection& conn);
    Transaction(Transaction&& other) noexcept : conn_(other.conn_) { other.conn_ = nullptr; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();
    DbStatus commit();

private:
    explicit Transaction(Connection& conn) : conn_(&conn) {}
    Connection* conn_;
};

// How long every connection of the program waits for a file that another connection holds.
inline constexpr int busy_timeout_ms = 5000;

// Switches the connection's wait for a locked file off while it lives, for a command that has
// already waited once; afterwards the connection waits `busy_timeout_ms` again.
class BusyWaitOff {
public:
    explicit BusyWaitOff(Connection& conn);
    BusyWaitOff(const BusyWaitOff&) = delete;
    BusyWaitOff& operator=(const BusyWaitOff&) = delete;
    ~BusyWaitOff();

private:
    Connection& conn_;
};

// Builds the error text of a failed SQLite call on `db` (null `db`: from the code alone).
DbError format_database_error(sqlite3* db, int code);
// Same, for a failed compile of `sql` (adds the position SQLite names).
DbError format_database_error(sqlite3* db, int code, std::string_view sql);

}  // namespace hourloom::db
