// Linux stand-ins for the Windows known folders, after the XDG base directory rules.
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "platform/folders.hpp"
#include "platform/regular_file.hpp"

namespace hourloom::platform {
namespace {

Result<std::filesystem::path> home_dir() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return make_error("HOME is not set");
    return std::filesystem::path(home);
}

// An XDG variable counts only when it holds an absolute path.
std::optional<std::filesystem::path> absolute_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value != '/') return std::nullopt;
    return std::filesystem::path(value);
}

// Reads XDG_DOCUMENTS_DIR="..." from user-dirs.dirs, expanding a leading $HOME.
std::optional<std::filesystem::path> documents_from_user_dirs(const std::filesystem::path& home) {
    auto config = absolute_env("XDG_CONFIG_HOME").value_or(home / ".config");
    // Read at start-up: a FIFO or device in its place must not block the window.
    std::istringstream file(read_regular_file(config / "user-dirs.dirs").value_or(""));
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(file, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
        value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) {
            std::string rest = value.substr(5);
            if (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
            // "$HOME/" alone means the user disabled the folder.
            if (rest.empty()) return std::nullopt;
            return home / rest;
        }
        if (value.empty() || value.front() != '/') return std::nullopt;
        return std::filesystem::path(value);
    }
    return std::nullopt;
}

}  // namespace

Result<std::filesystem::path> roaming_app_data_dir() {
    if (auto data = absolute_env("XDG_DATA_HOME")) return *data;
    auto home = home_dir();
    if (!home) return home;
    return *home / ".local" / "share";
}

Result<std::filesystem::path> documents_dir() {
    auto home = home_dir();
    if (!home) return home;
    if (auto documents = documents_from_user_dirs(*home)) return *documents;
    return make_error("the Documents folder is not configured");
}

}  // namespace hourloom::platform
