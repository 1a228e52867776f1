#pragma once
// The arguments of the shell's extension operations, read from a bridge request. Failures carry
// "invalid args `{key}` for command `{operation}`: {detail}", like the program's commands.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "bridge/bridge_request.hpp"
#include "ipc/request.hpp"

namespace hourloom::bridge {

enum class DialogKind { info,
                        warning,
                        error };

// dialog|message, dialog|ask, dialog|confirm
struct MessageDialogArgs {
    std::string message;
    std::optional<std::string> title;
    DialogKind kind = DialogKind::info;
    std::optional<std::string> ok_label;
    std::optional<std::string> cancel_label;  // ask and confirm only
    // ask and confirm only, under "destructive" (a boolean; absent or null is false): the yes
    // answer destroys something, so the no answer is the default button.
    bool destructive = false;
};

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;
};

// dialog|save and dialog|open, under the argument "options".
struct FileDialogArgs {
    std::optional<std::string> title;
    std::optional<std::string> default_path;
    std::vector<FileFilter> filters;
    bool multiple = false;   // open only
    bool directory = false;  // open only
};

struct OpenUrlArgs {
    std::string url;
    std::optional<std::string> with;  // a program to open it with
};

struct RevealArgs {
    std::string path;
};

struct WriteFileArgs {
    std::string path;  // UTF-8, from the percent-encoded header "path"
    std::vector<std::uint8_t> contents;
};

Result<MessageDialogArgs> read_message_dialog_args(const ipc::Request& request);
Result<FileDialogArgs> read_file_dialog_args(const ipc::Request& request);
Result<OpenUrlArgs> read_open_url_args(const ipc::Request& request);
Result<RevealArgs> read_reveal_args(const ipc::Request& request);
Result<WriteFileArgs> read_write_file_args(const BridgeRequest& request);

// Percent-decoding (encodeURIComponent's inverse); nothing for a malformed escape.
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace hourloom::bridge
