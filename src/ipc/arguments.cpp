/*
 * Takes named arguments out of a request whose body is either JSON or bytes. Each extractor first
 * asks lookup_command_argument for the member under the key, then checks its JSON type before
 * converting it. Every failure goes through invalid_args, so all of them carry the same prefix
 * naming the key and the command. These failures are a bytes body, a missing key and a wrong type.
 */
#include "ipc/arguments.hpp"

namespace hourloom::ipc {

Error invalid_args(const Request& request, std::string_view key, std::string_view detail) {
    return make_error("invalid args `" + std::string(key) + "` for command `" + request.command +
                      "`: " + std::string(detail));
}

Result<const Json*> lookup_command_argument(const Request& request, std::string_view key) {
    if (std::holds_alternative<Bytes>(request.body)) {
        return invalid_args(request, key,
                            "command " + request.command + " expected a value for key " +
                                std::string(key) + " but the IPC call used a bytes payload");
    }
    const Json& args = std::get<Json>(request.body);
    // A body that is not an object, such as an array or null, falls through to the missing-key
    // failure.
    if (args.is_object()) {
        auto it = args.find(key);
        // The pointer aims into the request's own JSON, so it stays valid only while the request
        // lives.
        if (it != args.end()) return &*it;
    }
    return invalid_args(request, key,
                        "command " + request.command + " missing required key " + std::string(key));
}

Result<std::string> extract_text_argument(const Request& request, std::string_view key) {
    auto member = lookup_command_argument(request, key);
    if (!member) return std::move(member).take_error();
    if (!(*member)->is_string()) return invalid_args(request, key, type_error(**member, "a string").text);
    return (*member)->get<std::string>();
}

Result<std::string_view> extract_borrowed_text_argument(const Request& request, std::string_view key) {
    auto member = lookup_command_argument(request, key);
    if (!member) return std::move(member).take_error();
    if (!(*member)->is_string()) {
        return invalid_args(request, key, type_error(**member, "a borrowed string").text);
    }
    // The view borrows the request's string and must not outlive the request.
    return std::string_view((*member)->get_ref<const std::string&>());
}

Result<bool> extract_flag_argument(const Request& request, std::string_view key) {
    auto member = lookup_command_argument(request, key);
    if (!member) return std::move(member).take_error();
    if (!(*member)->is_boolean()) return invalid_args(request, key, type_error(**member, "a boolean").text);
    return (*member)->get<bool>();
}

}  // namespace hourloom::ipc
