// Linux stand-ins for the Windows known folders, after the XDG base directory rules.
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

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

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// What one line assigns to `name`, read as the shell reads `name="..."`: nothing when the line
// assigns something else; an empty optional inside when the value is of no form we can follow
// (another variable, a command, text after the closing quote).
std::optional<std::optional<std::filesystem::path>> assignment(std::string_view line, std::string_view name,
                                                               const std::filesystem::path& home) {
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    if (line.substr(0, name.size()) != name || line.substr(name.size(), 2) != "=\"") return std::nullopt;
    line.remove_prefix(name.size() + 2);
    const std::optional<std::filesystem::path> unusable;

    // $HOME counts only as the whole first component: "$HOMEX" names another variable.
    const bool from_home = line.substr(0, 5) == "$HOME" && (line.size() > 5 && (line[5] == '/' || line[5] == '"'));
    if (from_home) line.remove_prefix(5);
    std::string value;
    for (;;) {
        if (line.empty()) return unusable;  // no closing quote
        const char c = line.front();
        line.remove_prefix(1);
        if (c == '"') break;
        if (c == '$' || c == '`') return unusable;
        // Inside double quotes a backslash escapes only these four.
        if (c == '\\' && !line.empty() && std::string_view("$`\"\\").find(line.front()) != std::string_view::npos) {
            value += line.front();
            line.remove_prefix(1);
            continue;
        }
        value += c;
    }
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    if (!line.empty() && line.front() != '#') return unusable;

    if (from_home) {
        value.erase(0, value.find_first_not_of('/'));
        // "$HOME/" alone means the user disabled the folder.
        if (value.empty()) return unusable;
        return std::optional(home / value);
    }
    if (value.empty() || value.front() != '/') return unusable;
    return std::optional(std::filesystem::path(value));
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs, which the shell sources: the last assignment counts.
std::optional<std::filesystem::path> documents_from_user_dirs(const std::filesystem::path& home) {
    auto config = absolute_env("XDG_CONFIG_HOME").value_or(home / ".config");
    // Read at start-up: a FIFO or device in its place must not block the window.
    std::istringstream file(read_regular_file(config / "user-dirs.dirs").value_or(""));
    std::optional<std::filesystem::path> documents;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (auto assigned = assignment(line, "XDG_DOCUMENTS_DIR", home)) documents = *assigned;
    }
    return documents;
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
