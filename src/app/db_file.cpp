/*
 * Helpers around the database file: rejecting paths that hold a zero character, creating the
 * file's folder, opening and migrating it, and storing its path in the settings file inside the
 * app data folder.
 */
#include "app/db_file.hpp"

#include "app/settings.hpp"
#include "app/shell_handle.hpp"
#include "db/schema.hpp"
#include "platform/os_error.hpp"
#include "platform/path_text.hpp"

namespace hourloom::app {

bool holds_nul(const std::filesystem::path& path) {
    return path.native().find(std::filesystem::path::value_type{}) != std::filesystem::path::string_type::npos;
}

// A path holding a zero character gets invalid_argument before any file system call; a bare file
// name has no parent, so nothing is created and the code stays empty.
std::error_code create_parent_folder(const std::filesystem::path& file) {
    if (holds_nul(file)) return std::make_error_code(std::errc::invalid_argument);
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return ec;
}

// An open failure is returned with migrated untouched; otherwise the connection is returned even
// when migration failed, so callers check both.
Result<db::Connection> open_and_migrate(const std::filesystem::path& file, Status& migrated) {
    auto opened = db::open_db(file);
    if (!opened) return opened;
    migrated = db::ensure_timesheet_schema(*opened);
    return opened;
}

// Fails with "unknown path" when the shell knows no app data folder; the path is stored as lossy
// UTF-8 text.
Status record_db_path(const ShellHandle& shell, const std::filesystem::path& db_path) {
    auto app_data_dir = shell.app_data_dir();
    if (!app_data_dir) return make_error("unknown path");
    std::error_code ec;
    std::filesystem::create_directories(*app_data_dir, ec);
    if (ec) return make_error(platform::os_error_text(ec));
    const auto file = settings_path(*app_data_dir);
    return write_settings_file(file, settings_with_db_path(file, platform::path_to_utf8_lossy(db_path)));
}

}  // namespace hourloom::app
