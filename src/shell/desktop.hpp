#pragma once
// The desktop shell: an application built from extensions, one set-up hook and one command
// handler, with one window per configured window, serving the embedded page and its bridge.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/shell_handle.hpp"
#include "base/result.hpp"
#include "bridge/bridge_request.hpp"
#include "bridge/write_scope.hpp"
#include "db/db_state.hpp"
#include "shell/app_context.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/pending_reply.hpp"

namespace hourloom::shell {

class Desktop;

// One call of an extension operation; the operation answers through `reply`, now or later.
struct ExtensionCall {
    Desktop& desktop;
    bridge::BridgeRequest request;
    PendingReply reply;
};

struct Operation {
    std::string_view name;  // "dialog|save"
    void (*run)(ExtensionCall call);
};

struct Extension {
    std::string name;
    std::vector<Operation> operations;
    std::vector<std::string_view> start_up_scripts;  // injected into the page before its own scripts
};

using SetupHook = std::function<Status(Desktop&)>;

enum class RunEvent { ready,
                      exit };

class Builder {
public:
    Builder& extension(Extension extension);
    Builder& setup(SetupHook hook);
    Builder& command_handler(bridge::CommandHandler handler);
    Result<std::unique_ptr<Desktop>> build(AppContext context);

private:
    std::vector<Extension> extensions_;
    SetupHook setup_;
    bridge::CommandHandler handler_ = nullptr;
};

class Desktop {
public:
    ~Desktop() = default;
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Creates the windows, runs the set-up hook, loads the page and runs the event loop; the
    // process ends when the last configured window closes.
    [[noreturn]] void run(std::function<void(Desktop&, RunEvent)> on_event);

    // The state registry: one DbState at most. A second one is refused and dropped.
    bool manage(std::unique_ptr<db::DbState> state);
    db::DbState* state() const { return state_.get(); }

    app::ShellHandle& handle() { return handle_; }
    const AppContext& context() const { return context_; }
    GtkWindow* main_window() const { return main_window_; }

    // The save dialog's answers since the page was last loaded: what fs|write_text_file may write.
    bridge::WriteScope& write_scope() { return write_scope_; }
    // Counts page loads, so that a dialog answering after a reload does not widen the new page's scope.
    unsigned page_generation() const { return page_generation_; }

    // For the page bridge (page_bridge.cpp).
    const Operation* find_operation(std::string_view name) const;
    // The extensions' start-up scripts, in the order the extensions were added.
    std::vector<std::string_view> start_up_scripts() const;
    bridge::CommandHandler command_handler() const { return handler_; }
    const std::string& bridge_token() const { return bridge_token_; }

private:
    friend class Builder;
    Desktop() = default;

    void on_ready();
    void page_committed() {
        ++page_generation_;
        write_scope_.clear();
    }
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    // The window's close button: the page on screen is asked first (its unsaved input).
    static gboolean on_close_request(GtkWidget* window, GdkEvent* event, gpointer self);
    static void on_close_answer(GObject* view, GAsyncResult* result, gpointer self);

    AppContext context_;
    std::vector<Extension> extensions_;
    SetupHook setup_;
    bridge::CommandHandler handler_ = nullptr;
    std::function<void(Desktop&, RunEvent)> on_event_;

    app::ShellHandle handle_;
    std::unique_ptr<db::DbState> state_;
    std::string bridge_token_;
    GObjectPtr<WebKitWebContext> web_context_;
    GObjectPtr<WebKitUserContentManager> content_manager_;
    GtkWindow* main_window_ = nullptr;
    WebKitWebView* main_view_ = nullptr;
    bridge::WriteScope write_scope_;
    unsigned page_generation_ = 0;
    bool close_asked_ = false;  // the page is answering a close request
};

}  // namespace hourloom::shell
