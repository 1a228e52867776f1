#pragma once
// settings.json in the application data folder: where the database file lies.
#include <filesystem>
#include <optional>
#include <string>

#include "lib/result.hpp"

namespace hourloom {

class ShellHandle;

inline constexpr const char* settings_file_name = "settings.json";

std::filesystem::path settings_path(const std::filesystem::path& app_data_dir);

// The "db_path" string of a usable settings file; nothing for a missing, unreadable, non-JSON
// (a byte-order mark included), non-object file or a "db_path" that is not a string.
std::optional<std::string> read_db_path_setting(const std::filesystem::path& settings_file);

// Documents (else the application data folder) / "Hourloom" / "hourloom.sqlite3".
std::filesystem::path default_db_path(const ShellHandle& app, const std::filesystem::path& app_data_dir);

// Reads a whole file as bytes; nothing when it cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& file);

}  // namespace hourloom
