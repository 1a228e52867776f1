/*
 * Finds where the database file lies: read_db_path_setting reads settings.json whole and takes its
 * "db_path" string, and default_db_path gives the place used otherwise. Every failure yields
 * nothing rather than an error.
 */
#include "lib/settings.hpp"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "lib/shell_handle.hpp"

namespace hourloom {

std::filesystem::path settings_path(const std::filesystem::path& app_data_dir) {
    return app_data_dir / settings_file_name;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // bad() marks a failed read; only reaching the end of the file does not set it.
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> read_db_path_setting(const std::filesystem::path& settings_file) {
    auto text = read_whole_file(settings_file);
    if (!text) return std::nullopt;
    // The JSON parser would skip a byte-order mark; such a file does not count as JSON here.
    if (text->rfind("\xEF\xBB\xBF", 0) == 0) return std::nullopt;
    // With exceptions off, malformed text yields the discarded value instead of throwing, which
    // the object check below turns away.
    nlohmann::json document = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) return std::nullopt;  // also the parser's "discarded" value
    auto it = document.find("db_path");
    if (it == document.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::filesystem::path default_db_path(const ShellHandle& app, const std::filesystem::path& app_data_dir) {
    // When the shell gives no documents folder, the application data folder is the base.
    auto documents = app.document_dir();
    std::filesystem::path base = documents ? *documents : app_data_dir;
    return base / "Hourloom" / "hourloom.sqlite3";
}

}  // namespace hourloom
