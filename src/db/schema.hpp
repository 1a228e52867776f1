#pragma once
// Opening database files and bringing their schema up to date.
#include <span>
#include <string>
#include <string_view>

#include "db/database.hpp"

namespace hourloom::db {

// Read-write, create, URI file names, no internal mutex.
inline constexpr int open_flags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
inline constexpr int busy_timeout_ms = 5000;

// Opens (or creates) the file with the program's connection settings, then the master-data schema.
Result<Connection> open_db(const std::string& path);
// Opens a connection with the same settings but no schema step (the in-memory fallback uses it).
Result<Connection> open_connection(const std::string& path);

Status init_schema(Connection& conn);
Status ensure_timesheet_schema(Connection& conn);
// The hours correction and the backfill statements, in the order every open runs them.
std::span<const std::string_view> repair_statements();

// True when a table of exactly this name exists; false on any failure.
bool table_exists(Connection& conn, std::string_view name);

}  // namespace hourloom::db
