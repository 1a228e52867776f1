// set_db_path and retry_db_connect: open and migrate first, without a lock; then swap the
// connection and the flags, one lock at a time.
#include <mutex>

#include "app/db_file.hpp"
#include "app/location_bodies.hpp"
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

Status set_db_path(const ShellHandle& shell, db::DbState& state, const SetDbPathArgs& args) {
    // open_db refuses a path with a NUL without touching the disk, so it gives the text.
    const std::filesystem::path new_path = platform::path_from_utf8(args.new_path);
    if (holds_nul(new_path)) return db::open_db(new_path).take_error();
    // A folder that cannot be created stops the switch before any file is opened.
    if (auto error = create_parent_folder(new_path)) return make_error(platform::os_error_text(error));

    Status migrated;
    // Opening and migrating run before any lock is taken; either failure returns here with the
    // state untouched, and the opened connection is dropped.
    auto opened = open_and_migrate(new_path, migrated);
    if (!opened) return std::move(opened).take_error();
    if (!migrated) return migrated;
    db::Connection conn = std::move(opened).value();

    // The connection, the path and the fallback flag change in that order, and settings.json is
    // written last: when that write fails, the error is returned although the new file is already
    // in use.
    switch_connection(state, std::move(conn));
    {
        std::lock_guard lock(state.path_lock);
        state.db_path = new_path;
    }
    end_fallback(state);
    return record_db_path(shell, new_path);
}

Result<bool> retry_db_connect(db::DbState& state) {
    // The path is copied under its lock, so no lock is held during the open below.
    std::filesystem::path path;
    {
        std::lock_guard lock(state.path_lock);
        path = state.db_path;
    }
    const std::string path_text = platform::path_to_utf8_lossy(path);
    log::record(Level::info, target_timesheet,
                [&] { return "retry_db_connect: versuche erneut zu öffnen: " + path_text; });

    // A failure here is only logged; the open below then reports its own error.
    if (auto error = create_parent_folder(path)) {
        log::record(Level::warn, target_timesheet, [&] {
            return "retry_db_connect: konnte Ordner nicht anlegen (" +
                   platform::path_to_utf8_lossy(path.parent_path()) + "): " + platform::os_error_text(error);
        });
    }

    Status migrated;
    auto opened = open_and_migrate(path, migrated);
    if (!opened) {
        log::record(Level::warn, target_timesheet, [&] {
            return "retry_db_connect: Öffnen der Datei-DB fehlgeschlagen (" + path_text +
                   "): " + opened.error();
        });
        // A file that cannot be opened is no error for the caller: it gets false, and the state
        // and fallback stay as they were.
        return false;
    }
    db::Connection conn = std::move(opened).value();
    // Unlike set_db_path, a failed migration is only logged; the connection is still put in place
    // and true is returned.
    if (!migrated) {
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
