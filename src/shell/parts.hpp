#pragma once
// The pieces the application is assembled from; each lives in its own source file.
#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "bridge/navigation_policy.hpp"
#include "bridge/shell_config.hpp"
#include "shell/app_context.hpp"

namespace hourloom::shell {

class Desktop;

// The page's origin: the embedded files are served under this scheme and host.
inline constexpr const char* asset_scheme = "hourloom";
using bridge::page_origin;

// asset_scheme.cpp: serves the embedded files to every web view of the context.
void register_asset_scheme(WebKitWebContext* context, const AppContext& app_context);

// page_bridge.cpp: window.__HOURLOOM__ and the extensions' start-up scripts in the page, and the
// message handler that answers them.
void install_page_bridge(WebKitUserContentManager* manager, Desktop& desktop);

// main_window.cpp: a configured window with its web view (not yet loading anything).
struct ShellWindow {
    GtkWindow* window;
    WebKitWebView* view;
};
ShellWindow create_window(const bridge::WindowConfig& config, const WindowIcon& icon, WebKitWebContext* context,
                          WebKitUserContentManager* manager);

// print_window.cpp: lets the page open an in-memory document (a blob: address) in a new window,
// where the document's window.print() brings up the print dialog; other new windows are refused.
void allow_document_windows(WebKitWebView* view);

// script_dialogs.cpp: the web view's alert, confirm and prompt as the program's own GTK dialogs.
void use_program_script_dialogs(WebKitWebView* view);

// navigation_guard.cpp: the view's navigations stay at the page's own origin; others are ignored.
void keep_on_page_origin(WebKitWebView* view);

// A token no page can guess: 128 random bits as hex.
std::string random_token();

// Writes the message as one line to standard error and ends the program with status 101.
[[noreturn]] void fatal(const std::string& message);

}  // namespace hourloom::shell
