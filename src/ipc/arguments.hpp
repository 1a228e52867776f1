#pragma once
// Taking a command's arguments out of the request; failures carry the full reply text
// "invalid args `{key}` for command `{command}`: {detail}".
#include <string>
#include <string_view>

#include "ipc/request.hpp"

namespace hourloom::ipc {

// The member under `key`, or the failure text.
Result<const Json*> lookup_command_argument(const Request& request, std::string_view key);

Result<std::string> extract_text_argument(const Request& request, std::string_view key);
Result<std::string_view> extract_borrowed_text_argument(const Request& request, std::string_view key);
Result<bool> extract_flag_argument(const Request& request, std::string_view key);

// Wraps a detail text into the invalid-argument failure text.
Error invalid_args(const Request& request, std::string_view key, std::string_view detail);

// Reads a record argument with `reader(const Json&, T&) -> Status`.
template <class T, class Reader>
Result<T> extract_record_argument(const Request& request, std::string_view key, Reader reader) {
    auto member = lookup_command_argument(request, key);
    if (!member) return std::move(member).take_error();
    T record{};
    if (auto status = reader(**member, record); !status) {
        return invalid_args(request, key, status.error());
    }
    return record;
}

}  // namespace hourloom::ipc
