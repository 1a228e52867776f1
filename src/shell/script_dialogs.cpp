// The web view's own script dialogs (alert, confirm and prompt where the page's script reaches
// WebKit's, as the prompt does) as GTK dialogs titled with the program's name, modal and transient
// for the window of the web view, instead of WebKit's "JavaScript - <address>" panels.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/parts.hpp"

namespace hourloom::shell {
namespace {

struct OpenDialog {
    WebKitScriptDialog* script_dialog;
    GtkEntry* entry;  // prompt only
};

const char* gtk_text(const char* label) { return g_dgettext("gtk30", label); }

void answered(GtkDialog* dialog, gint response, gpointer data) {
    auto* open = static_cast<OpenDialog*>(data);
    const bool yes = response == GTK_RESPONSE_OK;
    switch (webkit_script_dialog_get_dialog_type(open->script_dialog)) {
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            webkit_script_dialog_confirm_set_confirmed(open->script_dialog, yes);
            break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            // Cancel answers null: no text is set.
            if (yes) webkit_script_dialog_prompt_set_text(open->script_dialog, gtk_entry_get_text(open->entry));
            break;
        case WEBKIT_SCRIPT_DIALOG_ALERT:
            break;
    }
    webkit_script_dialog_close(open->script_dialog);
    webkit_script_dialog_unref(open->script_dialog);
    delete open;
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

gboolean show_script_dialog(WebKitWebView* view, WebKitScriptDialog* script_dialog, gpointer) {
    const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(script_dialog);
    // The leave-page question keeps WebKit's own wording.
    if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) return FALSE;

    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    GtkWindow* parent = gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
    GtkWidget* dialog = gtk_message_dialog_new(
        parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s",
        webkit_script_dialog_get_message(script_dialog));
    const char* name = g_get_application_name();
    gtk_window_set_title(GTK_WINDOW(dialog), name != nullptr ? name : "Hourloom");
    auto* box = GTK_DIALOG(dialog);
    if (type != WEBKIT_SCRIPT_DIALOG_ALERT) gtk_dialog_add_button(box, gtk_text("_Cancel"), GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(box, gtk_text("_OK"), GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(box, GTK_RESPONSE_OK);

    auto* open = new OpenDialog{webkit_script_dialog_ref(script_dialog), nullptr};
    if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
        open->entry = GTK_ENTRY(gtk_entry_new());
        gtk_entry_set_text(open->entry, webkit_script_dialog_prompt_get_default_text(script_dialog));
        gtk_entry_set_activates_default(open->entry, TRUE);
        GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
        gtk_box_pack_end(GTK_BOX(area), GTK_WIDGET(open->entry), FALSE, FALSE, 0);
        gtk_widget_show(GTK_WIDGET(open->entry));
    }
    g_signal_connect(dialog, "response", G_CALLBACK(answered), open);
    gtk_widget_show(dialog);
    return TRUE;  // answered later, in answered()
}

}  // namespace

void use_program_script_dialogs(WebKitWebView* view) {
    g_signal_connect(view, "script-dialog", G_CALLBACK(show_script_dialog), nullptr);
}

}  // namespace hourloom::shell
