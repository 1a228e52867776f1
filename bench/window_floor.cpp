// hourloom-window-floor: the least a WebKitGTK 4.1 window can take from process start to a page
// shown: one window, one web view, a one-line page served from a custom scheme. The page reports
// its first drawn frame through a script message; the time since process start is printed and
// the program quits. The yardstick for the desktop program's start-up. The web view paints
// without GPU compositing, as the program's window does.
//
// With --typing the page is one focused text field and the window stays open until it is closed:
// the yardstick for the processor time a keystroke takes.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include <unistd.h>

namespace {

constexpr std::string_view start_page =
    "<!doctype html><html><body><p>Hourloom</p><script>requestAnimationFrame(() => requestAnimationFrame("
    "() => webkit.messageHandlers.shown.postMessage(1)));</script></body></html>";

constexpr std::string_view typing_page =
    "<!doctype html><html><body><p>Hourloom</p><input type=\"text\" autofocus><script>"
    "requestAnimationFrame(() => requestAnimationFrame(() => webkit.messageHandlers.shown.postMessage(1)));"
    "</script></body></html>";

bool typing = false;

double ms_since_process_start() {
    // CLOCK_MONOTONIC now minus the process's start time, read from /proc (in clock ticks).
    std::FILE* stat = std::fopen("/proc/self/stat", "r");
    unsigned long long start_ticks = 0;
    if (stat) {
        // Field 22 is starttime; the command name (field 2) has no blanks here.
        if (std::fscanf(stat, "%*d %*s %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                        &start_ticks) != 1) {
            start_ticks = 0;
        }
        std::fclose(stat);
    }
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double now_ms = static_cast<double>(boot.tv_sec) * 1000.0 + static_cast<double>(boot.tv_nsec) / 1e6;
    return now_ms - static_cast<double>(start_ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void serve(WebKitURISchemeRequest* request, gpointer) {
    const std::string_view page = typing ? typing_page : start_page;
    GInputStream* stream =
        g_memory_input_stream_new_from_data(page.data(), static_cast<gssize>(page.size()), nullptr);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(page.size()), "text/html");
    g_object_unref(stream);
}

const auto main_entered = std::chrono::steady_clock::now();

void shown(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
    const double since_main =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - main_entered).count();
    std::printf("page shown %.1f ms after process start (%.1f ms after main)\n", ms_since_process_start(),
                since_main);
    std::fflush(stdout);
    if (!typing) gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    typing = argc > 1 && std::strcmp(argv[1], "--typing") == 0;
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_register_uri_scheme(context, "floor", serve, nullptr, nullptr);
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    g_signal_connect(manager, "script-message-received::shown", G_CALLBACK(shown), nullptr);
    webkit_user_content_manager_register_script_message_handler(manager, "shown");

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                              manager, "settings", settings, nullptr));
    g_object_unref(settings);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_window_set_title(GTK_WINDOW(window), "Hourloom floor");
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "floor://localhost/index.html");
    gtk_main();
    return 0;
}
