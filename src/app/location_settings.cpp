// is_first_start and confirm_default_db_path: the settings file alone, no database state.
#include <system_error>

#include "app/location_bodies.hpp"
#include "app/settings.hpp"
#include "app/shell_handle.hpp"
#include "platform/os_error.hpp"
#include "platform/path_text.hpp"

namespace hourloom::app {

bool is_first_start(const ShellHandle& app) {
    auto app_data_dir = app.app_data_dir();
    // Without the folder, "settings.json" is looked up in the working folder.
    auto file = settings_path(app_data_dir ? *app_data_dir : std::filesystem::path());
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::status(file, ec))) return true;
    auto document = read_settings_document(file);
    return !document || !document->is_object() || !document->contains("db_path");
}

Status confirm_default_db_path(const ShellHandle& app) {
    auto app_data_dir = app.app_data_dir();
    if (!app_data_dir) return make_error("unknown path");
    const auto file = settings_path(*app_data_dir);
    const auto database = default_db_path(app, *app_data_dir);
    auto document = settings_with_db_path(file, platform::path_to_utf8_lossy(database));

    std::error_code ec;
    std::filesystem::create_directories(*app_data_dir, ec);
    if (ec) return make_error(platform::os_error_text(ec));
    if (auto written = write_settings_file(file, document); !written) return written;
    if (auto error = create_parent_folder(database)) return make_error(platform::os_error_text(error));
    return {};
}

std::error_code create_parent_folder(const std::filesystem::path& file) {
    // The file system would cut the path at a NUL and create the folders before it.
    if (file.native().find(std::filesystem::path::value_type{}) != std::filesystem::path::string_type::npos) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return ec;
}

}  // namespace hourloom::app
