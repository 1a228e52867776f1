/*
 * Builds the extension-operation grant from its JSON text and answers whether a caller may run an
 * operation. parse_grant requires every list member, refuses any remote origin and merges the
 * operations of all allow groups into one set. check_operation then needs the caller's window
 * listed, both caller and grant local, and the operation allowed and not denied.
 */
#include "bridge/grant.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace hourloom::bridge {
namespace {

using Json = nlohmann::json;

Status read_texts(const Json& document, const char* key, std::vector<std::string>& out) {
    auto it = document.find(key);
    // Appends without clearing, so several calls into one list accumulate.
    if (it == document.end() || !it->is_array()) return make_error(std::string("grant: \"") + key + "\" is not a list");
    for (const Json& item : *it) {
        if (!item.is_string()) return make_error(std::string("grant: \"") + key + "\" holds a non-text entry");
        out.push_back(item.get<std::string>());
    }
    return {};
}

}  // namespace

Result<Grant> parse_grant(std::string_view json_text) {
    Json document = Json::parse(json_text, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) return make_error("grant: not a JSON object");
    Grant grant;
    if (auto it = document.find("local"); it == document.end() || !it->is_boolean()) {
        return make_error("grant: \"local\" is not a boolean");
    } else {
        grant.local = it->get<bool>();
    }
    for (auto [key, list] : {std::pair{"windows", &grant.windows}, std::pair{"remote", &grant.remote},
                             std::pair{"opener_url_scope", &grant.opener_url_scope}}) {
        if (auto status = read_texts(document, key, *list); !status) return std::move(status).take_error();
    }
    // Only the page's own content can be granted anything: the shell checks no remote origins.
    if (!grant.remote.empty()) return make_error("grant: remote origins cannot be granted");
    std::vector<std::string> denied;
    if (auto status = read_texts(document, "deny", denied); !status) return std::move(status).take_error();
    grant.denied.insert(denied.begin(), denied.end());

    auto allow = document.find("allow");
    if (allow == document.end() || !allow->is_array()) return make_error("grant: \"allow\" is not a list");
    for (const Json& group : *allow) {
        if (!group.is_object()) return make_error("grant: an \"allow\" entry is not an object");
        std::vector<std::string> operations;
        if (auto status = read_texts(group, "operations", operations); !status) return std::move(status).take_error();
        // Groups are merged, so an operation named in any group is allowed, and duplicates
        // collapse in the set.
        grant.allowed.insert(operations.begin(), operations.end());
    }
    return grant;
}

Status check_operation(const Grant& grant, const Caller& caller, std::string_view operation) {
    // The caller's window label must equal one of the listed labels exactly.
    const bool window_bound = std::find(grant.windows.begin(), grant.windows.end(), caller.window_label) !=
                              grant.windows.end();
    const bool origin_granted = caller.local && grant.local;
    // Deny wins, so an operation in both allowed and denied is refused. A caller whose local flag
    // is false is refused whatever the lists hold.
    if (window_bound && origin_granted && grant.allowed.contains(operation) && !grant.denied.contains(operation)) {
        return {};
    }
    return make_error("operation " + std::string(operation) + " is not allowed");
}

}  // namespace hourloom::bridge
