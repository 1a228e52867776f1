/*
 * Turns a JSON value into an argument record by matching it against a list of Field descriptors,
 * each with a reader lambda that writes into the caller's record. read_record chooses the object
 * form, matched by key or second name, or the array form, matched by position; any other value is
 * a type error. The scalar readers share one message shape, "invalid type: <found>, expected
 * <what>", built from describe_found, and the first failing reader ends the read.
 */
#include "ipc/record_reader.hpp"

#include "ipc/json_writer.hpp"

namespace hourloom::ipc {

// Strings are shown through json_string, so quotes and control characters appear escaped; floats
// use the reply number format, so 8.0 shows as "floating point `8.0`".
std::string describe_found(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
        case Json::value_t::number_integer: return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
        // Kept apart from the signed case so a value above the int64 range is not shown negative.
        case Json::value_t::number_unsigned: return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
        case Json::value_t::number_float: return "floating point `" + format_json_number(value.get<double>()) + "`";
        case Json::value_t::string: return "string " + json_string(value.get_ref<const std::string&>());
        case Json::value_t::array: return "sequence";
        case Json::value_t::object: return "map";
        // Any other type, such as a binary value, is named "bytes".
        default: return "bytes";
    }
}

Error type_error(const Json& found, std::string_view expected) {
    return make_error("invalid type: " + describe_found(found) + ", expected " + std::string(expected));
}

Status read_string(const Json& value, std::string& out) {
    if (!value.is_string()) return type_error(value, "a string");
    out = value.get<std::string>();
    return {};
}

// Null resets the optional; any other non-string fails with the "a string" type error, and `out`
// is written only after a successful read.
Status read_optional_string(const Json& value, std::optional<std::string>& out) {
    if (value.is_null()) {
        out.reset();
        return {};
    }
    std::string text;
    if (auto status = read_string(value, text); !status) return status;
    out = std::move(text);
    return {};
}

Status read_f64(const Json& value, double& out) {
    // is_number also accepts integers, so 25 reads as 25.0.
    if (!value.is_number()) return type_error(value, "f64");
    out = value.get<double>();
    return {};
}

Status read_bool(const Json& value, bool& out) {
    if (!value.is_boolean()) return type_error(value, "a boolean");
    out = value.get<bool>();
    return {};
}

namespace {

std::string length_expectation(std::string_view record, std::size_t count) {
    return "struct " + std::string(record) + " with " + std::to_string(count) +
           (count == 1 ? " element" : " elements");
}

// Each member is compared with every field's name and second name; a key that matches neither is
// skipped, so unknown members are ignored. A field given under both names fails as a duplicate.
// Absent optional and defaulted fields are never passed to their reader, so they keep the record's
// own value.
Status read_object(const Json& object, std::string_view record, std::span<const Field> fields) {
    std::vector<bool> given(fields.size(), false);
    // nlohmann keeps object members in ascending byte order of their keys.
    for (const auto& [key, member] : object.items()) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Field& field = fields[i];
            if (key != field.name && (field.second_name.empty() || key != field.second_name)) continue;
            if (given[i]) return make_error("duplicate field `" + std::string(field.name) + "`");
            given[i] = true;
            if (auto status = field.read(member); !status) return status;
            break;
        }
    }
    (void)record;
    // Runs only after every member is read, so a reader's error from any member is reported before
    // a missing field.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!given[i] && fields[i].presence == Presence::required) {
            return make_error("missing field `" + std::string(fields[i].name) + "`");
        }
    }
    return {};
}

// Element i goes to field i. A short array passes if every field past its end is not required: for
// AddGradeArgs, ["A", 30] reads, while ["A"] fails with "invalid length 1, expected struct
// AddGradeArgs with 3 elements".
Status read_array(const Json& array, std::string_view record, std::span<const Field> fields) {
    const std::size_t n = array.size();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i >= n) {
            for (std::size_t j = i; j < fields.size(); ++j) {
                if (fields[j].presence == Presence::required) {
                    return make_error("invalid length " + std::to_string(n) + ", expected " +
                                      length_expectation(record, fields.size()));
                }
            }
            return {};
        }
        if (auto status = fields[i].read(array[i]); !status) return status;
    }
    // Checked after all fields are read, so a reader's error comes before the length complaint.
    if (n > fields.size()) {
        return make_error("invalid length " + std::to_string(n) + ", expected fewer elements in array");
    }
    return {};
}

}  // namespace

Status read_record(const Json& value, std::string_view record, std::span<const Field> fields) {
    if (value.is_object()) return read_object(value, record, fields);
    if (value.is_array()) return read_array(value, record, fields);
    return type_error(value, "struct " + std::string(record));
}

}  // namespace hourloom::ipc
