// The file extension: writes a whole text file, only to a path that the save dialog returned to
// the page now shown, so that a page script cannot write anywhere else.
#include "bridge/extension_args.hpp"
#include "bridge/file_write.hpp"
#include "shell/extensions.hpp"

namespace hourloom::shell {

Status write_text_file(const bridge::WriteScope& scope, const bridge::BridgeRequest& request) {
    auto args = bridge::read_write_file_args(request);
    if (!args) return std::move(args).take_error();
    if (auto allowed = bridge::check_write_scope(scope, args->path); !allowed) return allowed;
    return bridge::write_whole_file(args->path, args->contents);
}

namespace {

void write_text_file_operation(ExtensionCall call) {
    if (auto written = write_text_file(call.desktop.write_scope(), call.request); !written) {
        return call.reply.reject(written.error());
    }
    call.reply.resolve("null");
}

}  // namespace

Extension fs_extension() { return Extension{"fs", {{"fs|write_text_file", write_text_file_operation}}, {}}; }

}  // namespace hourloom::shell
