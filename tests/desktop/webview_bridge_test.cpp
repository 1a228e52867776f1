// The page bridge in a real web view: the injected script with the native reply that answers it,
// and the save dialog's write grant, which ends when the window's page loads again. Needs a display
// (gtest_on_display.py gives it one).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/dispatcher.hpp"
#include "app/setup.hpp"
#include "bridge/bridge_request.hpp"
#include "shell/desktop.hpp"
#include "shell/extensions.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/page_scripts.hpp"
#include "shell/pending_reply.hpp"

namespace hourloom::shell {
namespace {

namespace fs = std::filesystem;

// Runs the main loop until `done` holds; false when the guard passed first. A busy machine may
// take many seconds to start a web process, so the guard only stops a test that would hang.
bool iterate_until(const std::function<bool()>& done, std::chrono::seconds guard = std::chrono::seconds(120)) {
    const auto deadline = std::chrono::steady_clock::now() + guard;
    // Wakes the loop now and then, so that the deadline is seen while nothing else happens.
    const guint wake = g_timeout_add(
        50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    bool held = true;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            held = false;
            break;
        }
        g_main_context_iteration(nullptr, TRUE);
    }
    g_source_remove(wake);
    return held;
}

// How an awaited call of the page ended, as JSON: {"resolved": value} or {"rejected": reason}.
constexpr const char* invoke_script =
    "try {\n"
    "  const body = path === \"\" ? {} : new TextEncoder().encode(bytes);\n"
    "  const options = path === \"\" ? undefined : { headers: { path: encodeURIComponent(path) } };\n"
    "  return { resolved: await window.__HOURLOOM__.invoke(cmd, body, options) };\n"
    "} catch (error) {\n"
    "  return { rejected: error };\n"
    "}";

struct Outcome {
    bool done = false;
    std::string json;
};

void on_called(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::shared_ptr<Outcome>> outcome(static_cast<std::shared_ptr<Outcome>*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (value != nullptr) {
        GCharPtr json(jsc_value_to_json(value, 0));
        (*outcome)->json = json ? json.get() : "<no JSON>";
        g_object_unref(value);
    } else {
        (*outcome)->json = std::string("<script failed: ") + (error != nullptr ? error->message : "?") + ">";
    }
    if (error != nullptr) g_error_free(error);
    (*outcome)->done = true;
}

// Calls window.__HOURLOOM__.invoke(cmd, …) in the page and waits for its promise to settle. With
// `path`, the call is a file write of `bytes` (as the page's saveTextFile sends it).
std::string invoke_in_page(WebKitWebView* view, const std::string& cmd, const std::string& path = {},
                           const std::string& bytes = {}) {
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "cmd", "s", cmd.c_str());
    g_variant_dict_insert(&arguments, "path", "s", path.c_str());
    g_variant_dict_insert(&arguments, "bytes", "s", bytes.c_str());
    auto outcome = std::make_shared<Outcome>();
    webkit_web_view_call_async_javascript_function(view, invoke_script, -1, g_variant_dict_end(&arguments), nullptr,
                                                   nullptr, nullptr, on_called, new std::shared_ptr<Outcome>(outcome));
    if (!iterate_until([&] { return outcome->done; })) return "<the call is still waiting for its answer>";
    return outcome->json;
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// --- The bridge script against the reply that answers it ----------------------------------------

constexpr const char* token = "0123456789abcdef0123456789abcdef";

// Answers each call by its command name: a reply, an error, no answer (now or after the call was
// handed on), or, for "raw:TEXT", TEXT as a rejection of WebKit's own that no envelope wraps.
gboolean answer(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* message_reply, gpointer) {
    GCharPtr text(jsc_value_to_string(value));
    auto request = bridge::parse_bridge_request(text.get(), token);
    const std::string command = request ? request->request.command : "<" + request.error() + ">";
    if (command.rfind("raw:", 0) == 0) {
        webkit_script_message_reply_return_error_message(message_reply, command.substr(4).c_str());
        return TRUE;
    }
    PendingReply reply(message_reply);
    if (command == "answer") {
        reply.resolve(R"([8.0,"Grüße",{"leer":null}])");
    } else if (command == "fail") {
        reply.reject("Speichern fehlgeschlagen:\n„Dach“");
    } else if (command == "drop-later") {
        // Handed on, as an extension does with a dialog's answer, and then dropped unanswered.
        g_idle_add(
            [](gpointer held) -> gboolean {
                delete static_cast<PendingReply*>(held);
                return G_SOURCE_REMOVE;
            },
            new PendingReply(std::move(reply)));
    }
    // "drop": the reply ends here without an answer.
    return TRUE;
}

class BridgeScript : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }

    void SetUp() override {
        context_ = adopt(webkit_web_context_new_ephemeral());
        manager_ = adopt(webkit_user_content_manager_new());
        g_signal_connect(manager_.get(), "script-message-with-reply-received::hourloom", G_CALLBACK(answer), nullptr);
        webkit_user_content_manager_register_script_message_handler_with_reply(manager_.get(), "hourloom", nullptr);
        std::string source(page_scripts::bridge());
        const std::string placeholder = "__HOURLOOM_BRIDGE_TOKEN__";
        source.replace(source.find(placeholder), placeholder.size(), token);
        WebKitUserScript* script =
            webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(manager_.get(), script);
        webkit_user_script_unref(script);

        window_ = gtk_offscreen_window_new();
        view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                             "user-content-manager", manager_.get(), nullptr));
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
        gtk_widget_show_all(window_);
        bool loaded = false;
        g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                             if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                         }),
                         &loaded);
        webkit_web_view_load_html(view_, "<!doctype html><title>Bridge</title>", "http://127.0.0.1/");
        ASSERT_TRUE(iterate_until([&] { return loaded; })) << "the page did not load";
        g_signal_handlers_disconnect_by_data(view_, &loaded);
    }
    void TearDown() override {
        if (window_ != nullptr) gtk_widget_destroy(window_);
    }

    GObjectPtr<WebKitWebContext> context_;
    GObjectPtr<WebKitUserContentManager> manager_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
};

// A reply resolves the page's promise; an error, a dropped reply and any text that is no envelope
// reject it, so that a failed save never reads as a success and no call waits for ever.
TEST_F(BridgeScript, OnlyAnOkEnvelopeResolvesTheCall) {
    struct Case {
        const char* cmd;
        const char* outcome;
    };
    const Case cases[] = {
        {"answer", R"({"resolved":[8,"Grüße",{"leer":null}]})"},
        {R"(raw:{"ok":[1,null]})", R"({"resolved":[1,null]})"},
        {"fail", R"({"rejected":"Speichern fehlgeschlagen:\n„Dach“"})"},
        {R"(raw:{"err":"Fehler"})", R"({"rejected":"Fehler"})"},
        {"drop", R"({"rejected":"the operation ended without an answer"})"},
        {"drop-later", R"({"rejected":"the operation ended without an answer"})"},
        {"raw:Verbindung verloren", R"({"rejected":"Verbindung verloren"})"},
        {"raw:{}", R"({"rejected":"{}"})"},
        {R"(raw:{"error":"x"})", R"({"rejected":"{\"error\":\"x\"}"})"},
        {"raw:[1]", R"({"rejected":"[1]"})"},
        {"raw:null", R"({"rejected":"null"})"},
        {"raw:42", R"({"rejected":"42"})"},
        {R"(raw:"ok")", R"({"rejected":"\"ok\""})"},
    };
    for (const Case& c : cases) EXPECT_EQ(invoke_in_page(view_, c.cmd), c.outcome) << c.cmd;
}

// --- The window's own page and its reload -------------------------------------------------------

[[noreturn]] void fail(const std::string& message) {
    std::cerr << message << std::endl;
    std::exit(1);
}

struct ReloadFlow {
    fs::path folder;
    fs::path chosen;
    int loads = 0;
};

Status set_up(Desktop& desktop) {
    auto state = app::setup_hook(desktop.handle());
    if (!state) return std::move(state).take_error();
    desktop.manage(std::move(state).value());
    return {};
}

WebKitWebView* window_view(Desktop& desktop) { return WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(desktop.main_window()))); }

// After each load of the page, in turn: a write to the granted path; then, after the reload, the
// same write again.
gboolean after_load(gpointer data) {
    Desktop& desktop = *static_cast<Desktop*>(data);
    static ReloadFlow flow;
    WebKitWebView* view = window_view(desktop);
    if (++flow.loads == 1) {
        flow.folder = fs::temp_directory_path() / ("hourloom-reload-" + std::to_string(std::random_device{}()));
        fs::create_directories(flow.folder);
        flow.chosen = flow.folder / "report.csv";
        // What the save dialog's answer leaves behind (dialog|save, answered on this page).
        desktop.write_scope().allow(flow.chosen.string());
        const std::string written = invoke_in_page(view, "fs|write_text_file", flow.chosen.string(), "vorher");
        if (written != R"({"resolved":null})" || read_all(flow.chosen) != "vorher") {
            fail("the granted write before the reload: " + written);
        }
        webkit_web_view_reload(view);
        return G_SOURCE_REMOVE;
    }
    const std::string refused = invoke_in_page(view, "fs|write_text_file", flow.chosen.string(), "nachher");
    const std::string expected = R"({"rejected":"forbidden path: )" + flow.chosen.string() +
                                 R"x( (only a file chosen in the save dialog may be written)"})x";
    const std::string kept = read_all(flow.chosen);
    std::error_code ec;
    fs::remove_all(flow.folder, ec);
    if (refused != expected || kept != "vorher") fail("the write after the reload: " + refused + ", file: " + kept);
    std::cerr << "the grant ended with the page" << std::endl;
    gtk_widget_destroy(GTK_WIDGET(desktop.main_window()));
    return G_SOURCE_REMOVE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer desktop) {
    // The page is answered from the main loop, not from inside WebKit's signal.
    if (event == WEBKIT_LOAD_FINISHED) g_idle_add(after_load, desktop);
}

// The program's window, page and set-up; the process ends when the window closes.
[[noreturn]] void run_window_and_reload() {
    auto context = build_app_context();
    if (!context) fail(context.error());
    Builder builder;
    builder.extension(dialog_extension()).extension(fs_extension()).setup(set_up).command_handler(&app::dispatch_command);
    auto desktop = builder.build(std::move(context).value());
    if (!desktop) fail(desktop.error());
    g_timeout_add_seconds(
        240, [](gpointer) -> gboolean { fail("timed out"); }, nullptr);
    desktop.value()->run([](Desktop& running, RunEvent event) {
        if (event == RunEvent::ready) {
            g_signal_connect(window_view(running), "load-changed", G_CALLBACK(on_load_changed), &running);
        }
    });
}

// A reload starts the page with nothing granted: a path the save dialog gave the page before is
// no longer writable. The window runs in a process of its own (it ends the process when it closes).
TEST(WindowReload, TheSaveDialogsGrantEndsWithThePage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_window_and_reload(), ::testing::ExitedWithCode(0), "the grant ended with the page");
}

}  // namespace
}  // namespace hourloom::shell
