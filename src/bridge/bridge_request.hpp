#pragma once
// The page bridge's wire form. The injected script sends one JSON text per call:
//   {"token": T, "cmd": NAME, "args": {...}}                      named arguments
//   {"token": T, "cmd": NAME, "bytes": "<base64>", "headers": {…}}  a raw byte body
// and receives one JSON text back: {"ok": <reply JSON>} or {"err": "<error text>"}.
// The command host reads the same form without the token, so the test seam parses as the window does.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "bridge/grant.hpp"
#include "ipc/request.hpp"

namespace hourloom::bridge {

using Headers = std::map<std::string, std::string, std::less<>>;

struct BridgeRequest {
    ipc::Request request;
    Headers headers;
};

// The token is the secret that only the script injected into the program's own page knows.
Result<BridgeRequest> parse_bridge_request(std::string_view text, std::string_view token);

// The steps of parse_bridge_request that the command host shares: the text as a JSON object, then
// its "cmd", its "args" or its "bytes" (a request with both is refused) and its "headers".
Result<ipc::Json> parse_request_object(std::string_view text);
Result<BridgeRequest> read_request(ipc::Json message);

// The envelopes are built in the reply's own buffer: a year's entry list is megabytes, and every
// fresh copy of it costs the window's thread its page faults.
std::string ok_envelope(std::string reply_json);
std::string error_envelope(std::string_view error_text);
std::string reply_envelope(ipc::Reply reply);

// Extension operations are named "extension|operation"; program commands never hold a "|".
bool is_extension_operation(std::string_view command);

enum class Route { program_command,
                   extension_operation };

// Program commands pass unchecked; an extension operation must be in the grant.
Result<Route> route_request(const Grant& grant, const Caller& caller, std::string_view command);

using CommandHandler = std::optional<ipc::Reply> (*)(ipc::CommandContext&, const ipc::Request&);

// A program command through the handler; "Command {name} not found" when it knows no such name.
ipc::Reply run_program_command(CommandHandler handler, ipc::CommandContext& context, const ipc::Request& request);

}  // namespace hourloom::bridge
