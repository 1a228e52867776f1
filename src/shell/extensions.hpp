#pragma once
// The shell's extensions: the operations the page may call besides the program's commands, each
// checked against the grant before it runs.
#include "shell/desktop.hpp"

namespace hourloom::shell {

struct OpenerOptions {
    // Hand clicked links to other origins to the system (the opener's start-up script).
    bool open_links = false;
};

// opener|open_url (within the grant's URL scope), opener|reveal
Extension opener_extension(OpenerOptions options);
// dialog|message, dialog|ask, dialog|confirm, dialog|open, dialog|save; replaces alert and confirm
Extension dialog_extension();
// fs|write_text_file, only to a path the save dialog returned to the page
Extension fs_extension();
// Its body: writes the request's bytes to its path when the scope allows that path.
Status write_text_file(const bridge::WriteScope& scope, const bridge::BridgeRequest& request);

}  // namespace hourloom::shell
