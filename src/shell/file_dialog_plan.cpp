/*
 * Turns the page's file dialog options and the known start folders into a plan for a dialog,
 * without calling GTK. plan_file_dialog first decides whether a save offers only database files,
 * which turns the overwrite question off. It then reads the page's default path as a start folder,
 * a suggested name or a preselected file, and calls fallback_folder only when no folder came from
 * it. answer_grants_write stands apart and only compares the page counters it is given.
 */
#include "shell/file_dialog_plan.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

#include "platform/path_text.hpp"

namespace hourloom::shell {
namespace {

// Compared exactly, without a leading dot and case-sensitively: "db" matches, while ".db" or "DB"
// do not.
constexpr std::array<std::string_view, 3> database_extensions{"sqlite3", "db", "sqlite"};

bool is_folder(const std::optional<std::filesystem::path>& path) {
    std::error_code ec;
    // An empty optional or a relative path is never a folder, and a failed check is stored in ec
    // rather than thrown, so it counts as "not a folder".
    return path && path->is_absolute() && std::filesystem::is_directory(*path, ec);
}

// Without a folder from the page: the database's own folder for the database choice (the user
// looks for it there), else Documents, else the home folder; never the program's working folder.
std::optional<std::filesystem::path> fallback_folder(bool database_choice, const StartFolders& folders) {
    if (database_choice && is_folder(folders.database)) return folders.database;
    if (is_folder(folders.documents)) return folders.documents;
    if (is_folder(folders.home)) return folders.home;
    return std::nullopt;
}

}  // namespace

bool is_database_choice(const bridge::FileDialogArgs& args) {
    // With no filters the dialog offers every file, so it is not a database choice. A filter with
    // no extensions also makes the result false. Example: {["db","sqlite"]} gives true, and
    // {["db"],["csv"]} gives false.
    if (args.filters.empty()) return false;
    return std::ranges::all_of(args.filters, [](const bridge::FileFilter& filter) {
        return !filter.extensions.empty() && std::ranges::all_of(filter.extensions, [](const std::string& extension) {
            return std::ranges::find(database_extensions, extension) != database_extensions.end();
        });
    });
}

FileDialogPlan plan_file_dialog(const bridge::FileDialogArgs& args, bool save, const StartFolders& folders) {
    // An open dialog is never a database choice, so overwriting is only ever asked about on a
    // save.
    const bool database_choice = save && is_database_choice(args);
    FileDialogPlan plan;
    plan.confirm_overwrite = save && !database_choice;

    if (args.default_path) {
        const std::filesystem::path path = platform::path_from_utf8(*args.default_path);
        if (is_folder(path)) {
            plan.folder = path;
        } else {
            // Example: a save with "/home/u/report.csv" starts in "/home/u" and suggests
            // "report.csv". A relative "report.csv" only suggests the name, and the folder then
            // comes from the fallback.
            if (path.is_absolute()) plan.folder = path.parent_path();
            if (save && path.has_filename()) {
                plan.current_name = platform::path_to_utf8_lossy(path.filename());
            } else if (!save && path.is_absolute()) {
                plan.selected_file = path;
            }
        }
    }
    if (!plan.folder) plan.folder = fallback_folder(database_choice, folders);
    return plan;
}

// Example: an answer asked in page 3 and arriving while page 4 is shown gives false.
bool answer_grants_write(bool save, unsigned asked_in_page, unsigned page_now) {
    return save && asked_in_page == page_now;
}

}  // namespace hourloom::shell
