// set_db_path and retry_db_connect: open and migrate first, without a lock; then swap the
// connection and the flags, one lock at a time.
#include <mutex>

#include "app/location_bodies.hpp"
#include "app/settings.hpp"
#include "app/shell_handle.hpp"
#include "base/log.hpp"
#include "db/schema.hpp"
#include "platform/os_error.hpp"
#include "platform/path_text.hpp"

namespace hourloom::app {
namespace {

using log::Level;
using log::target_timesheet;

// Puts the new connection in place; the one it replaces is closed.
void switch_connection(db::DbState& state, db::Connection conn) {
    std::lock_guard lock(state.conn_lock);
    state.conn = std::move(conn);
}

void end_fallback(db::DbState& state) {
    std::lock_guard lock(state.fallback_lock);
    state.using_fallback = false;
}

}  // namespace

Status set_db_path(const ShellHandle& app, db::DbState& state, const SetDbPathArgs& args) {
    // The file system would cut the path at a NUL and create folders for its first part; open_db
    // refuses such a path without touching the disk, so it is asked first.
    const std::filesystem::path new_path = platform::path_from_utf8(args.new_path);
    if (args.new_path.find('\0') != std::string::npos) return db::open_db(new_path).take_error();
    if (auto error = create_parent_folder(new_path)) return make_error(platform::os_error_text(error));

    auto opened = db::open_db(new_path);
    if (!opened) return std::move(opened).take_error();
    db::Connection conn = std::move(opened).value();
    if (auto migrated = db::ensure_timesheet_schema(conn); !migrated) return migrated;

    switch_connection(state, std::move(conn));
    {
        std::lock_guard lock(state.path_lock);
        state.db_path = new_path;
    }
    end_fallback(state);

    auto app_data_dir = app.app_data_dir();
    if (!app_data_dir) return make_error("unknown path");
    std::error_code ec;
    std::filesystem::create_directories(*app_data_dir, ec);
    if (ec) return make_error(platform::os_error_text(ec));
    const auto file = settings_path(*app_data_dir);
    return write_settings_file(file, settings_with_db_path(file, platform::path_to_utf8_lossy(new_path)));
}

Result<bool> retry_db_connect(db::DbState& state) {
    std::filesystem::path path;
    {
        std::lock_guard lock(state.path_lock);
        path = state.db_path;
    }
    const std::string path_text = platform::path_to_utf8_lossy(path);
    log::record(Level::info, target_timesheet,
                [&] { return "retry_db_connect: versuche erneut zu öffnen: " + path_text; });

    if (auto error = create_parent_folder(path)) {
        log::record(Level::warn, target_timesheet, [&] {
            return "retry_db_connect: konnte Ordner nicht anlegen (" +
                   platform::path_to_utf8_lossy(path.parent_path()) + "): " + platform::os_error_text(error);
        });
    }

    auto opened = db::open_db(path);
    if (!opened) {
        log::record(Level::warn, target_timesheet, [&] {
            return "retry_db_connect: Öffnen der Datei-DB fehlgeschlagen (" + path_text +
                   "): " + opened.error();
        });
        return false;
    }
    db::Connection conn = std::move(opened).value();
    if (auto migrated = db::ensure_timesheet_schema(conn); !migrated) {
        log::record(Level::error, target_timesheet,
                    [&] { return "retry_db_connect: Migration fehlgeschlagen: " + migrated.error(); });
    }

    switch_connection(state, std::move(conn));
    end_fallback(state);
    log::record(Level::info, target_timesheet,
                [&] { return "retry_db_connect: Datei-DB erfolgreich aktiv: " + path_text; });
    return true;
}

}  // namespace hourloom::app
