/*
 * Tests the database layer against real SQLite files: parameter checks, error texts that carry the
 * statement and SQLite's extended code, the rules by which each target kind reads a column, row
 * walks, transactions and the busy timeout. open_db yields a database that already has the
 * program's tables, since grades, employees and foods are used here without being created. Column
 * reads use read_columns on a statement that next_row has moved onto a row. The helpers below turn
 * each kind's outcome into text, so one table of cases compares all kinds at once.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <iomanip>
#include <sstream>
#include <thread>
#include <type_traits>

#include "db/database.hpp"
#include "db/schema.hpp"
#include "test_support.hpp"

namespace hourloom::db {
namespace {

using testing::ScratchDir;

// Each test gets a fresh file with table t. Row 1 is (NULL, 1, 'x'). Row 2 is (2.5, a one-byte
// blob, TEXT that is not valid UTF-8). The row reader and row walk tests read these rows.
class DatabaseLayer : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = open_db((dir / "layer.sqlite3").string());
        ASSERT_TRUE(opened) << opened.error();
        conn = std::move(opened).value();
        ASSERT_TRUE(run_sql_batch(conn,
                                  "CREATE TABLE t (a, b, c);"
                                  "INSERT INTO t VALUES (NULL, 1, 'x');"
                                  "INSERT INTO t VALUES (2.5, X'00', CAST(X'FF' AS TEXT));"));
    }
    // dir is declared before conn, so conn is destroyed first and closes its file before the
    // scratch folder's destructor runs.
    ScratchDir dir;
    Connection conn;
};

// Binding 2 or 4 values to three placeholders fails, and the error text carries both counts. The
// following COUNT of 2 shows that nothing was inserted.
TEST_F(DatabaseLayer, ParameterCountIsCheckedBeforeTheStatementRuns) {
    const char* sql = "INSERT INTO t VALUES (?1, ?2, ?3)";
    EXPECT_EQ(execute_statement(conn, sql, {integer(1), integer(2)}).error(),
              "Wrong number of parameters passed to query. Got 2, needed 3");
    EXPECT_EQ(execute_statement(conn, sql, {integer(1), integer(2), integer(3), integer(4)}).error(),
              "Wrong number of parameters passed to query. Got 4, needed 3");
    EXPECT_EQ(query_integer_with_params(conn, "SELECT COUNT(*) FROM t"), 2);
    // The result 1 is the changed-row count. Value(Null{}) binds SQL NULL for the third column.
    EXPECT_EQ(execute_statement(conn, sql, {text("a"), real(1.5), Value(Null{})}), 1);
    // An empty text is TEXT, also when its view points nowhere.
    EXPECT_EQ(query_integer_with_params(conn, "SELECT typeof(?1) = 'text'", {text(std::string_view())}), 1);
}

// execute_statement refuses a statement that yields rows. query_integer_with_params needs a row
// whose first column is INTEGER. An UPDATE returns its changed-row count, here both rows of t.
TEST_F(DatabaseLayer, ExecuteAndQueryTexts) {
    EXPECT_EQ(execute_statement(conn, "SELECT 1").error(),
              "Execute returned results - did you mean to call query?");
    EXPECT_EQ(query_integer_with_params(conn, "SELECT 1 FROM t WHERE 0").error(), "Query returned no rows");
    EXPECT_EQ(query_integer_with_params(conn, "SELECT 2.5 AS v").error(),
              "Invalid column type Real at index: 0, name: v");
    EXPECT_EQ(execute_statement(conn, "UPDATE t SET a = 1"), 2);
}

// The error text appends the failing statement and the byte offset within it. In a batch the
// statement is the rest of the text after the previous ";". That text starts with a space, hence
// the double space and "offset 1".
TEST_F(DatabaseLayer, CompileErrorsNameTheStatementAndOffset) {
    auto result = execute_statement(conn, "SELECT nope FROM t");
    EXPECT_EQ(result.error(), "no such column: nope in SELECT nope FROM t at offset 7");
    EXPECT_EQ(run_sql_batch(conn, "SELECT 1; SELEC 2;").error(), "near \"SELEC\": syntax error in  SELEC 2; at offset 1");
}

TEST_F(DatabaseLayer, FailuresKeepSqlitesExtendedCodeBesideTheText) {
    // Grade 1 is created and an employee refers to it, so deleting that grade later breaks the
    // foreign key.
    ASSERT_TRUE(run_sql_batch(conn,
                              "CREATE TABLE u (x UNIQUE); INSERT INTO u VALUES (1);"
                              "INSERT INTO grades (name, rate_eur_h) VALUES ('G', 20);"
                              "INSERT INTO employees (name, grade_id) VALUES ('E', 1);"));
    const DbError unique = execute_statement(conn, "INSERT INTO u VALUES (1)").failure();
    EXPECT_EQ(unique.text, "UNIQUE constraint failed: u.x");
    EXPECT_EQ(unique.code, SQLITE_CONSTRAINT_UNIQUE);

    // A step that fails while rows are read keeps its code too.
    auto returning = prepare_query(conn, "INSERT INTO grades (name, rate_eur_h) VALUES ('N', -1) RETURNING id");
    ASSERT_TRUE(returning);
    EXPECT_EQ(next_row(*returning).failure().code, SQLITE_CONSTRAINT_CHECK);

    EXPECT_EQ(prepare_statement(conn, "SELEC 1").failure().code, SQLITE_ERROR);
    // The layer's own checks are no SQLite failure.
    EXPECT_EQ(execute_statement(conn, "SELECT 1").failure().code, 0);
    EXPECT_EQ(query_integer_with_params(conn, "SELECT 1 WHERE 0").failure().code, 0);

    // The code outlives the rollback, which clears the connection's own.
    DbError refused;
    {
        auto tx = Transaction::begin(conn);
        ASSERT_TRUE(tx);
        refused = execute_statement(conn, "DELETE FROM grades WHERE id = 1").failure();
    }
    EXPECT_EQ(sqlite3_extended_errcode(conn.get()), SQLITE_OK);
    EXPECT_EQ(refused.text, "FOREIGN KEY constraint failed");
    EXPECT_EQ(refused.code, foreign_key_refused);

    // Where a caller keeps only the text, the error becomes a plain one.
    const Status plain = run_sql_batch(conn, "INSERT INTO u VALUES (1)");
    EXPECT_EQ(plain.error(), "UNIQUE constraint failed: u.x");

    // The folder "missing" does not exist, so opening fails with SQLITE_CANTOPEN instead of
    // creating the file.
    const DbError cannot_open = open_db(dir / "missing" / "x.sqlite3").failure();
    EXPECT_EQ(cannot_open.code, SQLITE_CANTOPEN);
}

// What one column of the current row reads as through each kind of target: the value written
// out (texts quoted), or the error text.
struct KindOutcomes {
    // One outcome per target kind, in the order the case table lists them.
    std::string text, optional_text, real, real_or_zero, integer, flag, key, optional_key;
};

// Formats a value for comparison. An optional shows "null" or its value. A string-like value is
// quoted. A number is printed with 17 significant digits, which separates 9007199254740992 from
// its neighbours. A bool prints as true or false.
template <class T>
std::string shown(const T& value) {
    if constexpr (requires { value.has_value(); }) {
        return value ? shown(*value) : std::string("null");
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        return '"' + std::string(value) + '"';
    } else {
        std::ostringstream out;
        out << std::setprecision(17) << std::boolalpha << value;
        return out.str();
    }
}

// Reads column 0 into target. On success it shows value, which must be the variable target writes
// to; otherwise it returns the error text.
template <class T>
std::string outcome(Statement& row, ColumnTarget target, const T& value) {
    auto status = read_columns(row, {target});
    return status ? shown(value) : status.error();
}

KindOutcomes read_every_kind(Statement& row) {
    // Stale values, so that a kind that reads NULL as nothing or 0 must really write it.
    std::string text, key;
    std::optional<std::string> optional_text = "stale", optional_key = "stale";
    double real = -1, real_or_zero = -1;
    std::int64_t integer = -1;
    bool flag = false;
    KindOutcomes got;
    // Every kind reads column 0 of the same current row. read_columns does not advance the
    // statement, so each read sees the same value.
    got.text = outcome(row, &text, text);
    got.optional_text = outcome(row, &optional_text, optional_text);
    got.real = outcome(row, &real, real);
    got.real_or_zero = outcome(row, RealOrZero{&real_or_zero}, real_or_zero);
    got.integer = outcome(row, &integer, integer);
    got.flag = outcome(row, &flag, flag);
    got.key = outcome(row, KeyColumn{&key}, key);
    got.optional_key = outcome(row, OptionalKeyColumn{&optional_key}, optional_key);

    // A view reads exactly what the owned text reads, value or error.
    std::string_view view;
    std::optional<std::string_view> optional_view = "stale";
    EXPECT_EQ(outcome(row, &view, view), got.text);
    EXPECT_EQ(outcome(row, &optional_view, optional_view), got.optional_text);
    return got;
}

// "Null!" stands for the storage-class error of column v, "utf8!" for its conversion error.
std::string spelled_out(const std::string& cell) {
    // "utf8!" stands for the conversion error at byte 0, as a lone 0xFF byte produces.
    if (cell == "utf8!") {
        return "Conversion error from type Text at index: 0, invalid utf-8 sequence of 1 bytes from index 0";
    }
    // For example, "Integer!" becomes "Invalid column type Integer at index: 0, name: v".
    if (cell.ends_with('!')) return "Invalid column type " + cell.substr(0, cell.size() - 1) + " at index: 0, name: v";
    return cell;
}

// The table shows the rules. Text kinds accept only TEXT. Real accepts INTEGER and REAL, and
// real_or_zero also reads NULL as 0. Integer, flag and key accept only INTEGER; a flag is true
// when the value is nonzero, and a key is its decimal digits. The optional kinds read NULL as
// null. BLOB is refused by every kind. 9007199254740993 is 2^53+1, which has no double, so the
// real kinds give 9007199254740992 while the key keeps the exact digits.
TEST_F(DatabaseLayer, EachTargetKindFollowsItsStorageClassRule) {
    struct Case {
        const char* value;
        KindOutcomes expected;
    } cases[] = {
        // Outcomes in the order text, optional text, real, real or zero, integer, flag, key, optional key.
        {"NULL", {"Null!", "null", "Null!", "0", "Null!", "Null!", "Null!", "null"}},
        {"0", {"Integer!", "Integer!", "0", "0", "0", "false", R"("0")", R"("0")"}},
        {"-3", {"Integer!", "Integer!", "-3", "-3", "-3", "true", R"("-3")", R"("-3")"}},
        // Beyond a double's precision: a key is the integer's own digits, never a rounded double.
        {"9007199254740993",
         {"Integer!", "Integer!", "9007199254740992", "9007199254740992", "9007199254740993", "true",
          R"("9007199254740993")", R"("9007199254740993")"}},
        {"2.5", {"Real!", "Real!", "2.5", "2.5", "Real!", "Real!", "Real!", "Real!"}},
        {"'x'", {R"("x")", R"("x")", "Text!", "Text!", "Text!", "Text!", "Text!", "Text!"}},
        {"''", {R"("")", R"("")", "Text!", "Text!", "Text!", "Text!", "Text!", "Text!"}},
        {"'ä €'", {R"("ä €")", R"("ä €")", "Text!", "Text!", "Text!", "Text!", "Text!", "Text!"}},
        {"'12'", {R"("12")", R"("12")", "Text!", "Text!", "Text!", "Text!", "Text!", "Text!"}},
        {"X'00'", {"Blob!", "Blob!", "Blob!", "Blob!", "Blob!", "Blob!", "Blob!", "Blob!"}},
        // Not UTF-8: only the text kinds look at the bytes.
        {"CAST(X'FF' AS TEXT)", {"utf8!", "utf8!", "Text!", "Text!", "Text!", "Text!", "Text!", "Text!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Each case selects one value named v, so the errors name index 0 and column v.
        auto stmt = prepare_query(conn, std::string("SELECT ") + c.value + " AS v");
        ASSERT_TRUE(stmt);
        ASSERT_EQ(*next_row(*stmt), Step::row);
        const KindOutcomes got = read_every_kind(*stmt);
        const KindOutcomes& want = c.expected;
        EXPECT_EQ(got.text, spelled_out(want.text));
        EXPECT_EQ(got.optional_text, spelled_out(want.optional_text));
        EXPECT_EQ(got.real, spelled_out(want.real));
        EXPECT_EQ(got.real_or_zero, spelled_out(want.real_or_zero));
        EXPECT_EQ(got.integer, spelled_out(want.integer));
        EXPECT_EQ(got.flag, spelled_out(want.flag));
        EXPECT_EQ(got.key, spelled_out(want.key));
        EXPECT_EQ(got.optional_key, spelled_out(want.optional_key));
    }
}

// Row 1 (NULL, 1, 'x'): the optional view gets nothing, the double takes the integer 1, and the
// view gets "x". A fourth target or a start index past the last column fails with that index.
TEST_F(DatabaseLayer, RowReaderNamesTheFirstColumnThatBreaksItsRule) {
    auto stmt = prepare_query(conn, "SELECT a, b, c FROM t ORDER BY rowid");
    ASSERT_TRUE(stmt);
    ASSERT_EQ(*next_row(*stmt), Step::row);
    std::optional<std::string_view> a;
    double b = 0;
    std::string_view c, d;
    EXPECT_TRUE(read_columns(*stmt, {&a, &b, &c}));
    EXPECT_FALSE(a.has_value());
    EXPECT_EQ(b, 1.0);
    EXPECT_EQ(c, "x");
    EXPECT_EQ(read_columns(*stmt, {&a, &b, &c, &d}).error(), "Invalid column index: 3");
    EXPECT_EQ(read_columns(*stmt, 3, {&d}).error(), "Invalid column index: 3");
    EXPECT_EQ(read_columns(*stmt, -1, {&d}).error(), "Invalid column index: -1");
    // From a later column on: the reader's index, not the target's place in the list, is named.
    EXPECT_EQ(read_columns(*stmt, 1, {&d}).error(), "Invalid column type Integer at index: 1, name: b");
    EXPECT_TRUE(read_columns(*stmt, 2, {&d}));
    EXPECT_EQ(d, "x");

    ASSERT_EQ(*next_row(*stmt), Step::row);
    // In row 2, a = 2.5 reads into the double, but the NULL-or-text target at index 1 meets a
    // blob. The reader stops there and names that column.
    EXPECT_EQ(read_columns(*stmt, {&b, &a, &c}).error(), "Invalid column type Blob at index: 1, name: b");
    EXPECT_EQ(read_columns(*stmt, 2, {&c, &d}).error(),
              "Conversion error from type Text at index: 2, invalid utf-8 sequence of 1 bytes from index 0");
}

// Every text kind must refuse a TEXT value that is not UTF-8, also when it starts with an ASCII
// byte or is a lone continuation byte; a number kind names the storage class instead.
TEST_F(DatabaseLayer, InvalidUtf8TextIsRefusedByEveryTextKind) {
    // The cases are a continuation byte after "A", a lone continuation byte, and a lead byte cut
    // off at the end. Each error gives the index of the offending byte.
    struct Case {
        const char* value;
        const char* error;
    } cases[] = {
        {"CAST(X'4180' AS TEXT)",
         "Conversion error from type Text at index: 0, invalid utf-8 sequence of 1 bytes from index 1"},
        {"CAST(X'80' AS TEXT)",
         "Conversion error from type Text at index: 0, invalid utf-8 sequence of 1 bytes from index 0"},
        {"CAST(X'41C3' AS TEXT)",
         "Conversion error from type Text at index: 0, incomplete utf-8 byte sequence from index 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto stmt = prepare_query(conn, std::string("SELECT ") + c.value + " AS v");
        ASSERT_TRUE(stmt);
        ASSERT_EQ(*next_row(*stmt), Step::row);
        // Confirms that the CAST really has TEXT storage, so the failures below come from UTF-8
        // checking, not from the storage class.
        ASSERT_EQ(query_integer_with_params(conn, std::string("SELECT typeof(") + c.value + ") = 'text'"), 1);
        std::string_view view;
        std::optional<std::string_view> optional_view;
        std::string text;
        std::optional<std::string> optional_text;
        double real = 0;
        EXPECT_EQ(read_columns(*stmt, {&view}).error(), c.error);
        EXPECT_EQ(read_columns(*stmt, {&optional_view}).error(), c.error);
        EXPECT_EQ(read_columns(*stmt, {&text}).error(), c.error);
        EXPECT_EQ(read_columns(*stmt, {&optional_text}).error(), c.error);
        EXPECT_EQ(read_columns(*stmt, {&real}).error(), "Invalid column type Text at index: 0, name: v");
    }
}

// collect_rows returns an error and no partial list when any row fails. for_each_row stops at the
// callback's first error.
TEST_F(DatabaseLayer, RowWalksStopAtTheFirstFailure) {
    auto texts = prepare_query(conn, "SELECT c FROM t ORDER BY rowid");
    ASSERT_TRUE(texts);
    // The second row's text is not UTF-8: no list at all, not the first row alone.
    auto read = [](Statement& row, std::string& text) { return read_columns(row, {&text}); };
    EXPECT_EQ(collect_rows<std::string>(*texts, read).error(),
              "Conversion error from type Text at index: 0, invalid utf-8 sequence of 1 bytes from index 0");

    auto rows = prepare_query(conn, "SELECT a FROM t ORDER BY rowid");
    ASSERT_TRUE(rows);
    int visited = 0;
    // The callback fails on row 1, so visited stays 1 although t has two rows.
    auto walked = for_each_row(*rows, [&](Statement&) -> Status {
        ++visited;
        return make_error("stop");
    });
    EXPECT_EQ(walked.error(), "stop");
    EXPECT_EQ(visited, 1);
}

TEST_F(DatabaseLayer, TransactionRollsBackUnlessCommitted) {
    {
        // tx goes out of scope without commit, so the DELETE is rolled back and both rows remain.
        auto tx = Transaction::begin(conn);
        ASSERT_TRUE(tx);
        ASSERT_TRUE(execute_statement(conn, "DELETE FROM t"));
    }
    EXPECT_EQ(query_integer_with_params(conn, "SELECT COUNT(*) FROM t"), 2);
    {
        auto tx = Transaction::begin(conn);
        ASSERT_TRUE(execute_statement(conn, "DELETE FROM t"));
        ASSERT_TRUE(tx->commit());
    }
    EXPECT_EQ(query_integer_with_params(conn, "SELECT COUNT(*) FROM t"), 0);
    rollback_if_in_transaction(conn);  // nothing open: no effect, no failure
    // A nonzero autocommit means no transaction is left open.
    EXPECT_NE(sqlite3_get_autocommit(conn.get()), 0);
}

// Two connections share one file. The holder's exclusive transaction blocks the writer's insert,
// which must wait and then fail with "database is locked".
TEST(DatabaseLocking, AWriteWaitsForTheBusyTimeoutThenReportsLocked) {
    ScratchDir dir;
    const std::string path = (dir / "locked.sqlite3").string();
    auto holder = open_db(path);
    auto writer = open_db(path);
    ASSERT_TRUE(holder && writer);
    ASSERT_TRUE(run_sql_batch(*holder, "BEGIN EXCLUSIVE; INSERT INTO foods (name) VALUES ('x');"));
    // steady_clock measures only the single blocked call, and it does not jump with wall-clock
    // changes.
    auto started = std::chrono::steady_clock::now();
    auto result = execute_statement(*writer, "INSERT INTO foods (name) VALUES ('y')");
    auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result.error(), "database is locked");
    // The busy timeout was honoured rather than failing at once.
    EXPECT_GE(waited, std::chrono::milliseconds(4000));
    // Committing releases the exclusive lock before the connections close.
    ASSERT_TRUE(run_sql_batch(*holder, "COMMIT"));
}

}  // namespace
}  // namespace hourloom::db
