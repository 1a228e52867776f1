/*
 * At start-up, takes the database path from settings.json, or else the default path, then opens
 * and migrates it. When the file cannot be opened, it falls back to an in-memory database.
 * Start-up ends only when the application data folder is unknown or the in-memory open fails;
 * other failures are logged and start-up goes on.
 */
#include "app/setup.hpp"

#include <system_error>

#include "app/db_file.hpp"
#include "app/settings.hpp"
#include "app/shell_handle.hpp"
#include "base/log.hpp"
#include "db/schema.hpp"
#include "platform/path_text.hpp"

namespace hourloom::app {
namespace {

using log::Level;
using log::target_lib;

// An existing folder is no error; a failure is only logged, and the message names the path only
// for the database folder.
void create_folder(const std::filesystem::path& folder, bool is_app_data_dir) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec) return;
    if (is_app_data_dir) {
        log::record(Level::warn, target_lib,
                    [&] { return "Konnte app_data_dir nicht anlegen: " + ec.message(); });
    } else {
        log::record(Level::warn, target_lib, [&] {
            return "Konnte DB-Ordner nicht anlegen (" + platform::path_to_utf8_lossy(folder) + "): " + ec.message();
        });
    }
}

}  // namespace

Result<std::unique_ptr<db::DbState>> setup_hook(const ShellHandle& shell) {
    auto app_data_dir = shell.app_data_dir();
    if (!app_data_dir) return make_error("app_data_dir: " + app_data_dir.error());
    create_folder(*app_data_dir, true);

    std::filesystem::path db_path = default_db_path(shell, *app_data_dir);
    // A missing, unreadable or invalid settings file, or a "db_path" that is not a string, keeps
    // the default.
    if (auto configured = read_db_path_setting(settings_path(*app_data_dir))) {
        db_path = platform::path_from_utf8(*configured);
    }

    // A hand-edited path with a NUL gets no folder; open_db refuses it, and the fallback starts.
    if (db_path.has_parent_path() && !holds_nul(db_path)) create_folder(db_path.parent_path(), false);

    auto state = std::make_unique<db::DbState>();
    Status migrated;
    auto opened = open_and_migrate(db_path, migrated);
    if (opened) {
        state->conn = std::move(opened).value();
    } else {
        log::record(Level::warn, target_lib, [&] {
            return "DB konnte nicht geöffnet werden (" + opened.error() +
                   "). Starte mit Fallback (In-Memory). UI bleibt verfügbar – bitte Speicherort "
                   "wählen oder später erneut versuchen.";
        });
        auto memory = db::open_connection(":memory:");
        if (!memory) return make_error("open_in_memory fallback: " + memory.error());
        state->conn = std::move(memory).value();
        // Schema failures on the fallback are logged, not returned, so the program still starts.
        if (auto status = db::init_schema(state->conn); !status) {
            log::record(Level::error, target_lib,
                        [&] { return "Fallback-Basis-Schema fehlgeschlagen: " + status.error(); });
        }
        // The fallback's migration status replaces the file's, so the check below reports on the
        // database actually in use.
        migrated = db::ensure_timesheet_schema(state->conn);
        state->using_fallback = true;
    }
    // This is also reached when the file opened but its migration failed; that connection stays in
    // use.
    if (!migrated) {
        log::record(Level::error, target_lib, [&] { return "Migration fehlgeschlagen: " + migrated.error(); });
    }

    // The configured path is kept even in fallback, so retry_db_connect later tries this same file
    // again.
    state->db_path = db_path;
    if (state->using_fallback) {
        log::record(Level::info, target_lib,
                    [&] { return "DB-Fallback aktiv. Zuletzt gesetzter Pfad war: " + platform::path_to_utf8_lossy(db_path); });
    } else {
        log::record(Level::info, target_lib, [&] { return "DB geöffnet: " + platform::path_to_utf8_lossy(db_path); });
    }
    return state;
}

}  // namespace hourloom::app
