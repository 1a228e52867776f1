/*
 * Reads, updates and writes settings.json. Reading accepts one JSON value only and refuses a
 * leading byte-order mark or nesting past max_settings_depth. settings_with_db_path merges the new
 * "db_path" into what was read. write_settings_file serialises the result through append_value,
 * which recurses once per nesting level, so the depth limit on reading bounds that recursion.
 */
#include "app/settings.hpp"

#include "app/shell_handle.hpp"
#include "ipc/json_writer.hpp"
#include "platform/file_replace.hpp"
#include "platform/os_error.hpp"
#include "platform/regular_file.hpp"

namespace hourloom::app {
namespace {

using nlohmann::json;

constexpr int max_settings_depth = 128;  // nesting levels of arrays and objects

// Two spaces per level; for example, level 3 gives six spaces.
void append_indent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 2, ' '); }

void append_value(std::string& out, const json& value, int level) {
    switch (value.type()) {
        case json::value_t::object: {
            if (value.empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            bool first = true;
            // items() walks the members in key order, which sorts the output; for example
            // {"b":1,"a":[]} at level 0 becomes four lines: {, then   "a": [], then   "b": 1, then
            // }.
            for (const auto& [key, member] : value.items()) {
                if (!first) out += ",\n";
                first = false;
                append_indent(out, level + 1);
                ipc::append_json_string(out, key);
                out += ": ";
                append_value(out, member, level + 1);
            }
            out += '\n';
            append_indent(out, level);
            out += '}';
            return;
        }
        case json::value_t::array: {
            if (value.empty()) {
                out += "[]";
                return;
            }
            out += "[\n";
            bool first = true;
            for (const json& element : value) {
                if (!first) out += ",\n";
                first = false;
                append_indent(out, level + 1);
                append_value(out, element, level + 1);
            }
            out += '\n';
            append_indent(out, level);
            out += ']';
            return;
        }
        case json::value_t::string:
            ipc::append_json_string(out, value.get_ref<const std::string&>());
            return;
        case json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        // Signed and unsigned integers are printed separately, so neither range is cut by a
        // conversion.
        case json::value_t::number_integer:
            out += std::to_string(value.get<std::int64_t>());
            return;
        case json::value_t::number_unsigned:
            out += std::to_string(value.get<std::uint64_t>());
            return;
        case json::value_t::number_float:
            out += ipc::format_json_number(value.get<double>());
            return;
        default:  // null (a parsed document holds nothing else)
            out += "null";
            return;
    }
}

}  // namespace

// An empty folder gives the bare "settings.json", which then resolves against the working folder.
std::filesystem::path settings_path(const std::filesystem::path& app_data_dir) {
    return app_data_dir / settings_file_name;
}

std::optional<json> read_settings_document(const std::filesystem::path& settings_file) {
    auto text = platform::read_regular_file(settings_file);
    if (!text) return std::nullopt;
    // The JSON parser would skip a byte-order mark; such a file does not count as JSON here.
    if (text->rfind("\xEF\xBB\xBF", 0) == 0) return std::nullopt;
    // Nesting deeper than any settings file needs counts as not JSON: writing such a document
    // back recurses once per level and would overflow the stack.
    bool too_deep = false;
    // Returning true keeps every element; the callback only watches depth. The outermost container
    // starts at depth 0, so a container starting at depth 127 (the 128th level) passes and one at
    // depth 128 sets too_deep.
    auto watch_depth = [&](int depth, json::parse_event_t event, json&) {
        // `depth` counts the containers around the one that starts here.
        const bool starts = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
        if (starts && depth >= max_settings_depth) too_deep = true;
        return true;
    };
    // With exceptions off, text that is not JSON yields a discarded value instead of throwing.
    json document = json::parse(*text, watch_depth, /*allow_exceptions=*/false);
    if (document.is_discarded() || too_deep) return std::nullopt;
    return document;
}

std::optional<std::string> read_db_path_setting(const std::filesystem::path& settings_file) {
    auto document = read_settings_document(settings_file);
    if (!document || !document->is_object()) return std::nullopt;
    auto it = document->find("db_path");
    // A "db_path" of any other JSON type counts as unset, like a missing one.
    if (it == document->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

json settings_with_db_path(const std::filesystem::path& settings_file, const std::string& db_path_text) {
    // Anything unreadable starts from an empty object, so the result then holds only "db_path"; a
    // readable array or scalar comes back unchanged and records no path.
    json document = read_settings_document(settings_file).value_or(json::object());
    if (document.is_object()) document["db_path"] = db_path_text;
    return document;
}

std::string format_settings_document(const json& document) {
    std::string out;
    append_value(out, document, 0);
    return out;
}

Status write_settings_file(const std::filesystem::path& settings_file, const json& document) {
    if (auto error = platform::replace_file_contents(settings_file, format_settings_document(document))) {
        return make_error(platform::os_error_text(error));
    }
    return {};
}

std::filesystem::path default_db_path(const ShellHandle& shell, const std::filesystem::path& app_data_dir) {
    auto documents = shell.document_dir();
    // When the Documents folder cannot be resolved, the application data folder is used instead;
    // for example, folder A gives A/Hourloom/hourloom.sqlite3.
    std::filesystem::path base = documents ? *documents : app_data_dir;
    return base / "Hourloom" / "hourloom.sqlite3";
}

}  // namespace hourloom::app
