#pragma once
// Opening database files and bringing their schema up to date.
#include <filesystem>
#include <span>
#include <string_view>

#include "db/database.hpp"

namespace hourloom::db {

// Opens (or creates) the file with the program's connection settings, then the master-data schema.
// The path is handed to SQLite in the form it expects on this platform; ":memory:" and URI file
// names pass unchanged.
DbResult<Connection> open_db(const std::filesystem::path& path);
// Opens a connection with the same settings but no schema step (the in-memory fallback uses it).
DbResult<Connection> open_connection(const std::filesystem::path& file);

DbStatus init_schema(Connection& conn);
DbStatus ensure_timesheet_schema(Connection& conn);
// The hours correction and the backfill statements, in the order every open runs them.
std::span<const std::string_view> repair_statements();

// True when a table of exactly this name exists; false on any failure.
bool table_exists(Connection& conn, std::string_view name);

}  // namespace hourloom::db
