#pragma once
// Reading argument records from JSON: object form by key (with second names), array form in field
// order, and the reading-error texts the page receives.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

namespace hourloom::ipc {

using Json = nlohmann::json;

// Describes a found value in a type error: "null", "integer `5`", "string \"x\"", "map" ...
std::string describe_found(const Json& value);
// "invalid type: {found}, expected {expected}"
Error type_error(const Json& found, std::string_view expected);

Status read_string(const Json& value, std::string& out);                          // "a string"
Status read_optional_string(const Json& value, std::optional<std::string>& out);  // null: absent
Status read_f64(const Json& value, double& out);                                  // "f64"
Status read_bool(const Json& value, bool& out);                                   // "a boolean"

// A list field: an array whose elements are read one by one; the first failing element ends it.
template <class T, class ElementReader>
Status read_list(const Json& value, std::vector<T>& out, ElementReader read_element) {
    if (!value.is_array()) return type_error(value, "a sequence");
    std::vector<T> list;
    list.reserve(value.size());
    for (const Json& element : value) {
        T item{};
        if (auto status = read_element(element, item); !status) return status;
        list.push_back(std::move(item));
    }
    out = std::move(list);
    return {};
}

enum class Presence {
    required,  // must be given
    optional,  // may be absent; null reads as absent
    defaulted  // may be absent and then takes its default; null is a type error
};

struct Field {
    std::string_view name;
    std::string_view second_name;  // empty when the field has none
    Presence presence;
    std::function<Status(const Json&)> read;
};

// Reads a record named `record` (as in "struct ListArgs") into whatever the fields' readers fill.
// The readers write into the caller's record as they go, so a failure may leave it partly
// filled: a record is read into a fresh value that is dropped on failure, as
// `extract_record_argument` and `read_list` do.
Status read_record(const Json& value, std::string_view record, std::span<const Field> fields);
inline Status read_record(const Json& value, std::string_view record,
                          std::initializer_list<Field> fields) {
    return read_record(value, record, std::span<const Field>(fields.begin(), fields.size()));
}

}  // namespace hourloom::ipc
