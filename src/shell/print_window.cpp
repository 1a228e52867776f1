// New windows the page opens: only in-memory documents (blob: addresses), as the payroll page's
// print view does. The document's window.print() runs WebKit's own handler, the GTK print dialog.
#include <cstring>

#include "shell/parts.hpp"

namespace hourloom::shell {
namespace {

constexpr int fallback_width = 900;
constexpr int fallback_height = 700;

void follow_title(WebKitWebView* view, GParamSpec*, gpointer window) {
    const char* title = webkit_web_view_get_title(view);
    gtk_window_set_title(GTK_WINDOW(window), title != nullptr && *title != '\0' ? title : "Hourloom");
}

void show_document_window(WebKitWebView* view, gpointer) {
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    GdkRectangle geometry{0, 0, 0, 0};
    webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &geometry);
    gtk_window_set_default_size(window, geometry.width > 0 ? geometry.width : fallback_width,
                                geometry.height > 0 ? geometry.height : fallback_height);
    auto* opener = GTK_WINDOW(g_object_get_data(G_OBJECT(view), "opener"));
    gtk_window_set_icon(window, gtk_window_get_icon(opener));
    // Transient for the window that opened it: the document and its print dialog stay above the
    // main window, which waits while the print dialog is open.
    gtk_window_set_transient_for(window, opener);
    gtk_window_set_destroy_with_parent(window, TRUE);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    follow_title(view, nullptr, window);
    g_signal_connect(view, "notify::title", G_CALLBACK(follow_title), window);
    // window.close() from the document closes its window.
    g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
    gtk_widget_show_all(GTK_WIDGET(window));
}

GtkWidget* create_document_view(WebKitWebView* opener, WebKitNavigationAction* action, gpointer) {
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri == nullptr || std::strncmp(uri, "blob:", 5) != 0) return nullptr;  // refused: open() gives null
    // Related to the opener: the same web process, which holds the blob, and the same settings.
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, nullptr));
    g_object_set_data(G_OBJECT(view), "opener", gtk_widget_get_toplevel(GTK_WIDGET(opener)));
    g_signal_connect(view, "ready-to-show", G_CALLBACK(show_document_window), nullptr);
    allow_document_windows(view);
    use_program_script_dialogs(view);
    return GTK_WIDGET(view);
}

}  // namespace

void allow_document_windows(WebKitWebView* view) {
    g_signal_connect(view, "create", G_CALLBACK(create_document_view), nullptr);
}

}  // namespace hourloom::shell
