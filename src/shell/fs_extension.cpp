// The file extension: writes a whole text file, only to a path that the save dialog returned to
// the page now shown, so that a page script cannot write anywhere else.
#include "bridge/extension_args.hpp"
#include "bridge/file_write.hpp"
#include "shell/extensions.hpp"

namespace hourloom::shell {
namespace {

void write_text_file(ExtensionCall call) {
    auto args = bridge::read_write_file_args(call.request);
    if (!args) return call.reply.reject(args.error());
    if (auto allowed = bridge::check_write_scope(call.app.write_scope(), args->path); !allowed) {
        return call.reply.reject(allowed.error());
    }
    if (auto written = bridge::write_whole_file(args->path, args->contents); !written) {
        return call.reply.reject(written.error());
    }
    call.reply.resolve("null");
}

}  // namespace

Extension fs_extension() { return Extension{"fs", {{"fs|write_text_file", write_text_file}}, {}}; }

}  // namespace hourloom::shell
