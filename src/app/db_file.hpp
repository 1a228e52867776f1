#pragma once
// The database file as start-up and the location commands handle it: its folder, opening it with
// its schema up to date, and recording it in settings.json.
#include <filesystem>
#include <system_error>

#include "base/result.hpp"
#include "db/database.hpp"

namespace hourloom::app {

class ShellHandle;

// True when the path holds a NUL: the file system would cut it there and create the folders
// before it, so such a path is refused before it reaches the disk.
bool holds_nul(const std::filesystem::path& path);

// The folder that holds `file`, with all missing parents; nothing to do for a bare file name.
std::error_code create_parent_folder(const std::filesystem::path& file);

// Opens `file` and brings its timesheet tables up to date. A failed migration leaves the
// connection open and its error in `migrated`; the caller decides what it means.
Result<db::Connection> open_and_migrate(const std::filesystem::path& file, Status& migrated);

// Creates the application data folder and writes `db_path` into its settings.json.
Status record_db_path(const ShellHandle& shell, const std::filesystem::path& db_path);

}  // namespace hourloom::app
