// is_first_start and confirm_default_db_path: the settings file alone, no database state.
#include <system_error>

#include "app/db_file.hpp"
#include "app/location_bodies.hpp"
#include "app/settings.hpp"
#include "app/shell_handle.hpp"
#include "platform/os_error.hpp"

namespace hourloom::app {

bool is_first_start(const ShellHandle& shell) {
    auto app_data_dir = shell.app_data_dir();
    // Without the folder, "settings.json" is looked up in the working folder.
    auto file = settings_path(app_data_dir ? *app_data_dir : std::filesystem::path());
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::status(file, ec))) return true;
    auto document = read_settings_document(file);
    return !document || !document->is_object() || !document->contains("db_path");
}

Status confirm_default_db_path(const ShellHandle& shell) {
    auto app_data_dir = shell.app_data_dir();
    if (!app_data_dir) return make_error("unknown path");
    const auto database = default_db_path(shell, *app_data_dir);
    if (auto recorded = record_db_path(shell, database); !recorded) return recorded;
    if (auto error = create_parent_folder(database)) return make_error(platform::os_error_text(error));
    return {};
}

}  // namespace hourloom::app
