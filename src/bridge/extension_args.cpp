/*
 * Reads the arguments of the shell's extension operations out of a bridge request. Text and record
 * arguments go through the shared ipc readers, and optional ones go through optional_member, where
 * an absent or null member leaves the default in place. Each read failure is reported under the
 * key that failed. Writing a file alone takes a byte body and a percent-encoded path header
 * instead of named arguments.
 */
#include "bridge/extension_args.hpp"

#include "ipc/arguments.hpp"
#include "ipc/record_reader.hpp"

namespace hourloom::bridge {
namespace {

using ipc::Json;
using ipc::Request;

// An optional member read by `read`: absent or null leaves `out` as it was.
template <typename T, typename Read>
Status optional_member(const Request& request, std::string_view key, T& out, Read read) {
    // A byte body or a non-object body has no members, so every optional argument reads as absent
    // rather than failing.
    const Json* args = std::get_if<Json>(&request.body);
    if (args == nullptr || !args->is_object()) return {};
    auto it = args->find(key);
    if (it == args->end() || it->is_null()) return {};
    // The reader's own message becomes the detail of an invalid-args error that names this key.
    if (auto status = read(*it, out); !status) return ipc::invalid_args(request, key, status.error());
    return {};
}

// An optional text argument: absent or null reads as absent.
Result<std::optional<std::string>> optional_text(const Request& request, std::string_view key) {
    std::optional<std::string> out;
    if (auto status = optional_member(request, key, out, ipc::read_optional_string); !status) {
        return status.take_error();
    }
    return out;
}

Status read_kind(const Json& value, DialogKind& out) {
    if (!value.is_string()) return ipc::type_error(value, "a dialog kind");
    const std::string& text = value.get_ref<const std::string&>();
    // Matching is exact and case-sensitive, so "Warning" fails with the unknown-variant message.
    if (text == "info") out = DialogKind::info;
    else if (text == "warning") out = DialogKind::warning;
    else if (text == "error") out = DialogKind::error;
    else return make_error("unknown variant `" + text + "`, expected one of `info`, `warning`, `error`");
    return {};
}

Status read_filter(const Json& value, FileFilter& out) {
    // Both members are marked required, and each extension must be text.
    return ipc::read_record(value, "DialogFilter",
                            {{"name", "", ipc::Presence::required, [&](const Json& v) { return ipc::read_string(v, out.name); }},
                             {"extensions", "", ipc::Presence::required, [&](const Json& v) {
                                  return ipc::read_list(v, out.extensions, ipc::read_string);
                              }}});
}

Status read_file_dialog_options(const Json& value, FileDialogArgs& out) {
    using ipc::Presence;
    // Every member is optional. A null filters, multiple or directory keeps the field's default,
    // so {"multiple": null} leaves multiple false.
    return ipc::read_record(
        value, "DialogOptions",
        {{"title", "", Presence::optional, [&](const Json& v) { return ipc::read_optional_string(v, out.title); }},
         {"defaultPath", "", Presence::optional,
          [&](const Json& v) { return ipc::read_optional_string(v, out.default_path); }},
         {"filters", "", Presence::optional,
          [&](const Json& v) { return v.is_null() ? Status{} : ipc::read_list(v, out.filters, read_filter); }},
         {"multiple", "", Presence::optional,
          [&](const Json& v) { return v.is_null() ? Status{} : ipc::read_bool(v, out.multiple); }},
         {"directory", "", Presence::optional,
          [&](const Json& v) { return v.is_null() ? Status{} : ipc::read_bool(v, out.directory); }}});
}

}  // namespace

std::optional<std::string> percent_decode(std::string_view text) {
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    // Bytes other than '%' pass through unchanged, '+' included, and decoded bytes are not checked
    // as UTF-8.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // An escape needs two characters after the '%': "a%2Fb" decodes to "a/b", while a trailing
        // "%4" gives nothing.
        if (i + 2 >= text.size()) return std::nullopt;
        int high = hex(text[i + 1]), low = hex(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

Result<MessageDialogArgs> read_message_dialog_args(const Request& request) {
    MessageDialogArgs args;
    // Arguments are read in this order, so a request lacking message reports that before any bad
    // optional member.
    auto message = ipc::extract_text_argument(request, "message");
    if (!message) return std::move(message).take_error();
    args.message = std::move(message).value();
    auto title = optional_text(request, "title");
    if (!title) return std::move(title).take_error();
    args.title = std::move(title).value();
    // An unknown kind keeps read_kind's message, wrapped under the key kind.
    if (auto kind = optional_member(request, "kind", args.kind, read_kind); !kind) return kind.take_error();
    auto ok_label = optional_text(request, "okButtonLabel");
    if (!ok_label) return std::move(ok_label).take_error();
    args.ok_label = std::move(ok_label).value();
    auto cancel_label = optional_text(request, "cancelButtonLabel");
    if (!cancel_label) return std::move(cancel_label).take_error();
    args.cancel_label = std::move(cancel_label).value();
    if (auto destructive = optional_member(request, "destructive", args.destructive, ipc::read_bool); !destructive) {
        return destructive.take_error();
    }
    return args;
}

Result<FileDialogArgs> read_file_dialog_args(const Request& request) {
    return ipc::extract_record_argument<FileDialogArgs>(request, "options", read_file_dialog_options);
}

Result<OpenUrlArgs> read_open_url_args(const Request& request) {
    auto url = ipc::extract_text_argument(request, "url");
    if (!url) return std::move(url).take_error();
    auto with = optional_text(request, "with");
    if (!with) return std::move(with).take_error();
    return OpenUrlArgs{std::move(url).value(), std::move(with).value()};
}

Result<RevealArgs> read_reveal_args(const Request& request) {
    auto path = ipc::extract_text_argument(request, "path");
    if (!path) return std::move(path).take_error();
    return RevealArgs{std::move(path).value()};
}

Result<WriteFileArgs> read_write_file_args(const BridgeRequest& request) {
    // Named arguments are refused here because the content must arrive as a byte body.
    const auto* bytes = std::get_if<ipc::Bytes>(&request.request.body);
    if (bytes == nullptr) {
        return ipc::invalid_args(request.request, "contents", "the file's content must be sent as a byte body");
    }
    auto header = request.headers.find("path");
    if (header == request.headers.end()) {
        return ipc::invalid_args(request.request, "path", "missing header path");
    }
    // A malformed escape in the header is reported under the key path.
    auto path = percent_decode(header->second);
    if (!path) return ipc::invalid_args(request.request, "path", "the header path is not percent-encoded text");
    return WriteFileArgs{std::move(*path), *bytes};
}

}  // namespace hourloom::bridge
