#include <gtest/gtest.h>

#include <sqlite3.h>

#include <thread>

#include "db/database.hpp"
#include "db/schema.hpp"
#include "test_support.hpp"

namespace hourloom::db {
namespace {

using testing::ScratchDir;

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
    ScratchDir dir;
    Connection conn;
};

TEST_F(DatabaseLayer, ParameterCountIsCheckedBeforeTheStatementRuns) {
    const char* sql = "INSERT INTO t VALUES (?1, ?2, ?3)";
    EXPECT_EQ(execute_statement(conn, sql, {integer(1), integer(2)}).error(),
              "Wrong number of parameters passed to query. Got 2, needed 3");
    EXPECT_EQ(execute_statement(conn, sql, {integer(1), integer(2), integer(3), integer(4)}).error(),
              "Wrong number of parameters passed to query. Got 4, needed 3");
    EXPECT_EQ(query_integer_with_params(conn, "SELECT COUNT(*) FROM t"), 2);
    EXPECT_EQ(execute_statement(conn, sql, {text("a"), real(1.5), Value(Null{})}), 1);
    // An empty text is TEXT, also when its view points nowhere.
    EXPECT_EQ(query_integer_with_params(conn, "SELECT typeof(?1) = 'text'", {text(std::string_view())}), 1);
}

TEST_F(DatabaseLayer, ExecuteAndQueryTexts) {
    EXPECT_EQ(execute_statement(conn, "SELECT 1").error(),
              "Execute returned results - did you mean to call query?");
    EXPECT_EQ(query_integer_with_params(conn, "SELECT 1 FROM t WHERE 0").error(), "Query returned no rows");
    EXPECT_EQ(execute_statement(conn, "UPDATE t SET a = 1"), 2);
}

TEST_F(DatabaseLayer, CompileErrorsNameTheStatementAndOffset) {
    auto result = execute_statement(conn, "SELECT nope FROM t");
    EXPECT_EQ(result.error(), "no such column: nope in SELECT nope FROM t at offset 7");
    EXPECT_EQ(run_sql_batch(conn, "SELECT 1; SELEC 2;").error(), "near \"SELEC\": syntax error in  SELEC 2; at offset 1");
}

TEST_F(DatabaseLayer, ColumnReadersFollowTheStorageClass) {
    auto stmt = prepare_query(conn, "SELECT a, b, c FROM t ORDER BY rowid");
    ASSERT_TRUE(stmt);
    ASSERT_EQ(*next_row(*stmt), Step::row);
    EXPECT_EQ(column_text(*stmt, 0).error(), "Invalid column type Null at index: 0, name: a");
    EXPECT_FALSE(column_optional_text(*stmt, 0)->has_value());
    EXPECT_FALSE(column_optional_real(*stmt, 0)->has_value());
    EXPECT_FALSE(column_optional_integer(*stmt, 0)->has_value());
    EXPECT_EQ(column_optional_integer(*stmt, 1)->value_or(0), 1);
    EXPECT_EQ(column_optional_integer(*stmt, 3).error(), "Invalid column index: 3");
    EXPECT_EQ(column_integer(*stmt, 1), 1);
    EXPECT_EQ(column_real(*stmt, 1), 1.0);
    EXPECT_EQ(column_text(*stmt, 1).error(), "Invalid column type Integer at index: 1, name: b");
    EXPECT_EQ(column_text(*stmt, 2), "x");
    EXPECT_EQ(column_real(*stmt, 2).error(), "Invalid column type Text at index: 2, name: c");
    EXPECT_EQ(column_integer(*stmt, 3).error(), "Invalid column index: 3");

    ASSERT_EQ(*next_row(*stmt), Step::row);
    EXPECT_EQ(column_real(*stmt, 0), 2.5);
    EXPECT_EQ(column_integer(*stmt, 0).error(), "Invalid column type Real at index: 0, name: a");
    EXPECT_EQ(column_optional_integer(*stmt, 0).error(), "Invalid column type Real at index: 0, name: a");
    EXPECT_EQ(column_optional_text(*stmt, 1).error(), "Invalid column type Blob at index: 1, name: b");
    EXPECT_EQ(column_text(*stmt, 2).error(),
              "Conversion error from type Text at index: 2, invalid utf-8 sequence of 1 bytes from index 0");
    EXPECT_EQ(*next_row(*stmt), Step::done);
}

// The one-call row reader must answer exactly as the single readers do, value or error.
TEST_F(DatabaseLayer, RowReaderAgreesWithTheSingleReaders) {
    for (const char* value : {"NULL", "1", "2.5", "'x'", "''", "'ä €'", "X'00'", "CAST(X'FF' AS TEXT)"}) {
        SCOPED_TRACE(value);
        auto stmt = prepare_query(conn, std::string("SELECT ") + value + " AS v");
        ASSERT_TRUE(stmt);
        ASSERT_EQ(*next_row(*stmt), Step::row);

        std::string_view text;
        auto single_text = column_text_view(*stmt, 0);
        auto read_text = read_columns(*stmt, {&text});
        ASSERT_EQ(read_text.ok(), single_text.ok());
        if (single_text) EXPECT_EQ(text, *single_text);
        else EXPECT_EQ(read_text.error(), single_text.error());

        std::optional<std::string_view> optional = "stale";
        auto single_optional = column_optional_text_view(*stmt, 0);
        auto read_optional = read_columns(*stmt, {&optional});
        ASSERT_EQ(read_optional.ok(), single_optional.ok());
        if (single_optional) EXPECT_EQ(optional, *single_optional);
        else EXPECT_EQ(read_optional.error(), single_optional.error());

        double real = -1;
        auto single_real = column_real(*stmt, 0);
        auto read_real = read_columns(*stmt, {&real});
        ASSERT_EQ(read_real.ok(), single_real.ok());
        if (single_real) EXPECT_EQ(real, *single_real);
        else EXPECT_EQ(read_real.error(), single_real.error());
    }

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
    // The first column that breaks its rule is the one named.
    ASSERT_EQ(*next_row(*stmt), Step::row);
    EXPECT_EQ(read_columns(*stmt, {&b, &a, &c}).error(), "Invalid column type Blob at index: 1, name: b");
}

// Agreeing is not enough: both must refuse a TEXT value that is not UTF-8, also when it starts
// with an ASCII byte or is a lone continuation byte.
TEST_F(DatabaseLayer, InvalidUtf8TextIsRefusedByEveryTextReader) {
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
        ASSERT_EQ(query_integer_with_params(conn, std::string("SELECT typeof(") + c.value + ") = 'text'"), 1);
        EXPECT_EQ(column_text(*stmt, 0).error(), c.error);
        EXPECT_EQ(column_optional_text(*stmt, 0).error(), c.error);
        EXPECT_EQ(column_text_view(*stmt, 0).error(), c.error);
        EXPECT_EQ(column_optional_text_view(*stmt, 0).error(), c.error);
        std::string_view text;
        std::optional<std::string_view> optional;
        EXPECT_EQ(read_columns(*stmt, {&text}).error(), c.error);
        EXPECT_EQ(read_columns(*stmt, {&optional}).error(), c.error);
    }
}

TEST_F(DatabaseLayer, RowWalksStopAtTheFirstFailure) {
    auto texts = prepare_query(conn, "SELECT c FROM t ORDER BY rowid");
    ASSERT_TRUE(texts);
    // The second row's text is not UTF-8: no list at all, not the first row alone.
    auto read = [](Statement& row) { return column_text(row, 0); };
    EXPECT_EQ(collect_rows<std::string>(*texts, read).error(),
              "Conversion error from type Text at index: 0, invalid utf-8 sequence of 1 bytes from index 0");

    auto rows = prepare_query(conn, "SELECT a FROM t ORDER BY rowid");
    ASSERT_TRUE(rows);
    int visited = 0;
    auto walked = for_each_row(*rows, [&](Statement&) -> Status {
        ++visited;
        return make_error("stop");
    });
    EXPECT_EQ(walked.error(), "stop");
    EXPECT_EQ(visited, 1);
}

TEST_F(DatabaseLayer, TransactionRollsBackUnlessCommitted) {
    {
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
    EXPECT_NE(sqlite3_get_autocommit(conn.get()), 0);
}

TEST(DatabaseLocking, AWriteWaitsForTheBusyTimeoutThenReportsLocked) {
    ScratchDir dir;
    const std::string path = (dir / "locked.sqlite3").string();
    auto holder = open_db(path);
    auto writer = open_db(path);
    ASSERT_TRUE(holder && writer);
    ASSERT_TRUE(run_sql_batch(*holder, "BEGIN EXCLUSIVE; INSERT INTO foods (name) VALUES ('x');"));
    auto started = std::chrono::steady_clock::now();
    auto result = execute_statement(*writer, "INSERT INTO foods (name) VALUES ('y')");
    auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result.error(), "database is locked");
    // The busy timeout was honoured rather than failing at once.
    EXPECT_GE(waited, std::chrono::milliseconds(4000));
    ASSERT_TRUE(run_sql_batch(*holder, "COMMIT"));
}

}  // namespace
}  // namespace hourloom::db
