/*
 * Builds and runs the GTK and WebKit shell. Builder collects extensions, a set-up hook and the
 * command handler; build checks them, opens GTK, and creates the ephemeral web context, the asset
 * scheme and the page bridge. Desktop::run queues on_ready on the main loop, which creates the
 * window, wires its close and load signals, runs the set-up hook and loads the page. A close
 * request goes to the page first: on_close_answer destroys the window, destroy quits the loop, and
 * run then reports exit and ends the process.
 */
#include "shell/desktop.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>

#include "shell/parts.hpp"

namespace hourloom::shell {
// Prints the message, then ends the process with status 101; it never returns.
void fatal(const std::string& message) {
    std::cerr << message << std::endl;
    std::exit(101);
}

// Four 32-bit words, each written as eight hex digits starting from its lowest nibble, give a
// 32-character token. For example, the word 0x1a gives "a1000000".
std::string random_token() {
    std::random_device source;  // the kernel's random source
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 4; ++i) {
        std::uint32_t word = source();
        for (int k = 0; k < 8; ++k) token += digits[(word >> (4 * k)) & 15];
    }
    return token;
}

Builder& Builder::extension(Extension extension) {
    extensions_.push_back(std::move(extension));
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
}

Builder& Builder::command_handler(bridge::CommandHandler handler) {
    // A plain function value; build refuses a null one.
    handler_ = handler;
    return *this;
}

Result<std::unique_ptr<Desktop>> Builder::build(AppContext context) {
    if (handler_ == nullptr) return make_error("no command handler was registered");
    const auto& windows = context.config.windows;
    // Only one window is driven, because on_ready reads windows.front().
    if (windows.size() != 1) return make_error("the configuration must define exactly one window");
    g_set_prgname("hourloom");  // the window class (WM_CLASS) the desktop sees
    // Null argc and argv, so no GTK command-line options are parsed.
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = std::getenv("DISPLAY");
        return make_error(std::string("cannot open the display ") + (display ? display : "(DISPLAY is not set)"));
    }
    g_set_application_name(context.package.name.c_str());

    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<Desktop> desktop(new Desktop());
    desktop->context_ = std::move(context);
    desktop->extensions_ = std::move(extensions_);
    desktop->setup_ = std::move(setup_);
    desktop->handler_ = handler_;
    desktop->bridge_token_ = random_token();

    // The page keeps nothing in browser storage, so the web view keeps nothing on disk either.
    desktop->web_context_ = adopt(webkit_web_context_new_ephemeral());
    // Passes the address of desktop->context_. It stays fixed for the Desktop's life because the
    // Desktop lives on the heap.
    register_asset_scheme(desktop->web_context_.get(), desktop->context_);
    desktop->content_manager_ = adopt(webkit_user_content_manager_new());
    install_page_bridge(desktop->content_manager_.get(), *desktop);
    return desktop;
}

bool Desktop::manage(std::unique_ptr<db::DbState> state) {
    // A second state is refused, and the refused pointer is destroyed when this function returns.
    if (state_) return false;
    state_ = std::move(state);
    return true;
}

// A linear search in extension order; when names repeat, the first match wins.
const Operation* Desktop::find_operation(std::string_view name) const {
    for (const Extension& extension : extensions_) {
        for (const Operation& operation : extension.operations) {
            if (operation.name == name) return &operation;
        }
    }
    return nullptr;
}

std::vector<std::string_view> Desktop::start_up_scripts() const {
    std::vector<std::string_view> scripts;
    for (const Extension& extension : extensions_) {
        scripts.insert(scripts.end(), extension.start_up_scripts.begin(), extension.start_up_scripts.end());
    }
    return scripts;
}

void Desktop::run(std::function<void(Desktop&, RunEvent)> on_event) {
    on_event_ = std::move(on_event);
    // on_ready runs once, on the loop's first idle pass, so the window is created from inside
    // gtk_main.
    g_idle_add(
        [](gpointer self) -> gboolean {
            static_cast<Desktop*>(self)->on_ready();
            return G_SOURCE_REMOVE;
        },
        this);
    // Returns only after gtk_main_quit, which is wired to the window's destroy signal.
    gtk_main();
    on_event_(*this, RunEvent::exit);
    // Every command committed its work before it answered: nothing is left to do at exit.
    std::exit(0);
}

void Desktop::on_ready() {
    const bridge::WindowConfig& config = context_.config.windows.front();
    ShellWindow created =
        create_window(config, context_.window_icon, web_context_.get(), content_manager_.get());
    main_window_ = created.window;
    main_view_ = created.view;
    // Destroying the main window ends the loop, so the process ends with its window.
    g_signal_connect(main_window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    g_signal_connect(main_window_, "delete-event", G_CALLBACK(&Desktop::on_close_request), this);
    g_signal_connect(main_view_, "load-changed", G_CALLBACK(&Desktop::on_load_changed), this);
    allow_document_windows(main_view_);
    keep_on_page_origin(main_view_);
    if (config.visible) gtk_widget_show_all(GTK_WIDGET(main_window_));

    on_event_(*this, RunEvent::ready);
    // The set-up hook runs after the window exists and before the page's first request.
    if (setup_) {
        // A failing hook ends the process before the page is loaded.
        if (auto status = setup_(*this); !status) fatal(status.error());
    }
    // For example, a config.url of "index.html" gives page_origin followed by "/index.html".
    const std::string url = std::string(page_origin) + "/" + config.url;
    webkit_web_view_load_uri(main_view_, url.c_str());
}

namespace {
// Asks the page whether the window may close; a page that registered no question may always.
constexpr const char* may_close_script =
    "const mayClose = window.__HOURLOOM_MAY_CLOSE__;\n"
    "return typeof mayClose !== 'function' || (await mayClose()) === true;";
}  // namespace

gboolean Desktop::on_close_request(GtkWidget*, GdkEvent*, gpointer self) {
    Desktop& desktop = *static_cast<Desktop*>(self);
    // Returning TRUE keeps the window open, so a second close press while a question is pending is
    // swallowed.
    if (desktop.close_asked_) return TRUE;  // its question is open already
    // A page that cannot answer must not keep the window open.
    if (!webkit_web_view_get_is_web_process_responsive(desktop.main_view_)) return FALSE;
    desktop.close_asked_ = true;
    // The result arrives in on_close_answer with this Desktop as its data; the window stays open
    // until then.
    webkit_web_view_call_async_javascript_function(desktop.main_view_, may_close_script, -1, nullptr, nullptr, nullptr,
                                                   nullptr, &Desktop::on_close_answer, self);
    return TRUE;
}

void Desktop::on_close_answer(GObject* view, GAsyncResult* result, gpointer self) {
    Desktop& desktop = *static_cast<Desktop*>(self);
    // Cleared first, so a later close press may ask again even when this answer keeps the window
    // open.
    desktop.close_asked_ = false;
    GError* error = nullptr;
    JSCValue* answer =
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    // A failed script (the page gone, its process ended) lets the window close.
    const bool may_close = answer == nullptr || jsc_value_to_boolean(answer);
    if (answer != nullptr) g_object_unref(answer);
    if (error != nullptr) g_error_free(error);
    if (may_close) gtk_widget_destroy(GTK_WIDGET(desktop.main_window_));
}

void Desktop::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    // Reacts at commit, not at finish: the generation rises and the write scope empties as soon as
    // a new document takes over.
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<Desktop*>(self)->page_committed();
}

}  // namespace hourloom::shell
