#pragma once
// settings.json in the application data folder: where the database file lies.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

namespace hourloom::app {

class ShellHandle;

inline constexpr const char* settings_file_name = "settings.json";

std::filesystem::path settings_path(const std::filesystem::path& app_data_dir);

// The settings file as exactly one JSON value (white space around it allowed); nothing for a
// missing or unreadable file, one that is no regular file, invalid UTF-8, a byte-order mark,
// anything that is not JSON, or a value nested more than 128 levels deep.
std::optional<nlohmann::json> read_settings_document(const std::filesystem::path& settings_file);

// The "db_path" string of a usable settings file; nothing for a missing, unreadable, non-JSON
// (a byte-order mark included), non-object file or a "db_path" that is not a string.
std::optional<std::string> read_db_path_setting(const std::filesystem::path& settings_file);

// The document to write when the database path becomes `db_path_text`: the stored object with
// "db_path" set (other members kept), a stored JSON value that is not an object unchanged, or a
// new object when the file holds no JSON.
nlohmann::json settings_with_db_path(const std::filesystem::path& settings_file,
                                     const std::string& db_path_text);

// The written form: two-space indentation, members in ascending byte order of their keys, the
// JSON escapes only, no byte-order mark and no line break after the last character.
std::string format_settings_document(const nlohmann::json& document);

// Replaces the settings file with the document in its written form (through a new file renamed
// over the old one). The error is the file-system error text.
Status write_settings_file(const std::filesystem::path& settings_file, const nlohmann::json& document);

// Documents (else the application data folder) / "Hourloom" / "hourloom.sqlite3".
std::filesystem::path default_db_path(const ShellHandle& shell, const std::filesystem::path& app_data_dir);

}  // namespace hourloom::app
