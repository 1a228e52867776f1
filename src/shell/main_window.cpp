// A configured window: a normal GTK window holding the web view, with the compiled-in icon.
#include "shell/gobject_ptr.hpp"
#include "shell/parts.hpp"

namespace hourloom::shell {
namespace {

void set_icon(GtkWindow* window, const WindowIcon& icon) {
    // The pixels are static data of the program, so the pixbuf may point at them.
    GObjectPtr<GdkPixbuf> pixbuf = adopt(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                                  icon.width, icon.height, icon.width * 4,
                                                                  nullptr, nullptr));
    gtk_window_set_icon(window, pixbuf.get());
}

}  // namespace

ShellWindow create_window(const bridge::WindowConfig& config, const WindowIcon& icon, WebKitWebContext* context,
                          WebKitUserContentManager* manager) {
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window, config.title.c_str());
    // GTK's default size is the inner size: the content area without the frame.
    gtk_window_set_default_size(window, config.width, config.height);
    gtk_window_set_resizable(window, config.resizable);
    gtk_window_set_decorated(window, config.decorations);
    gtk_window_set_role(window, config.label.c_str());
    set_icon(window, icon);

    WebKitSettings* settings = webkit_settings_new();
    // The print view opens from the page's own script after an await, not only from a click.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    // The page is forms and tables with no animation worth a GPU. With compositing, the first
    // frame of the start dialog waits on GL raster and shader set-up (seconds where GL is
    // software-rendered); painted directly it shows a tenth of a second after its markup.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
#ifndef NDEBUG
    webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                              manager, "settings", settings, nullptr));
    g_object_unref(settings);
    use_program_script_dialogs(view);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    return {window, view};
}

}  // namespace hourloom::shell
