// The dialog extension: native message, question and file dialogs. Each dialog answers the page
// when the user closes it; the page's script runs on meanwhile, so several may be open at once.
#include <filesystem>
#include <memory>
#include <mutex>

#include "bridge/extension_args.hpp"
#include "ipc/json_writer.hpp"
#include "shell/extensions.hpp"
#include "shell/file_dialog_plan.hpp"
#include "shell/page_scripts.hpp"

namespace hourloom::shell {
namespace {

// Sets which buttons a message dialog carries and how its answer is reported: none resolves null,
// and the other two resolve true or false.
enum class Question { none,
                      confirm,
                      ask };

// Held on the heap from show_message until the response signal, whose handler takes ownership.
struct MessageCall {
    PendingReply reply;
    Question question;
};

// GTK's own button texts, in the user's language.
std::string label_or(const std::optional<std::string>& label, const char* gtk_label) {
    // A label given by the page wins; otherwise GTK's own label is looked up in the gtk30
    // translation domain.
    return label ? *label : g_dgettext("gtk30", gtk_label);
}

// Info, and any value outside the listed cases, falls through to GTK_MESSAGE_INFO.
GtkMessageType message_type(bridge::DialogKind kind) {
    switch (kind) {
        case bridge::DialogKind::warning: return GTK_MESSAGE_WARNING;
        case bridge::DialogKind::error: return GTK_MESSAGE_ERROR;
        case bridge::DialogKind::info: break;
    }
    return GTK_MESSAGE_INFO;
}

struct Answer {
    const char* gtk_label;
    GtkResponseType response;
};

// The yes answer is the default button (Enter), unless it destroys something: then the no answer
// is, and the yes button is marked as dangerous.
void add_question_buttons(GtkDialog* box, const bridge::MessageDialogArgs& args, Answer no, Answer yes) {
    gtk_dialog_add_button(box, label_or(args.cancel_label, no.gtk_label).c_str(), no.response);
    GtkWidget* yes_button = gtk_dialog_add_button(box, label_or(args.ok_label, yes.gtk_label).c_str(), yes.response);
    if (args.destructive) {
        gtk_style_context_add_class(gtk_widget_get_style_context(yes_button), GTK_STYLE_CLASS_DESTRUCTIVE_ACTION);
    }
    gtk_dialog_set_default_response(box, args.destructive ? no.response : yes.response);
}

void message_answered(GtkDialog* dialog, gint response, gpointer data) {
    // Takes back the allocation made in show_message, so the call is freed when the dialog sends
    // its response.
    std::unique_ptr<MessageCall> call(static_cast<MessageCall*>(data));
    gtk_widget_destroy(GTK_WIDGET(dialog));
    // A plain message answers null, whichever way the dialog was closed.
    if (call->question == Question::none) return call->reply.resolve("null");
    // Only OK and Yes count as yes; Cancel, No and every other response, such as closing the
    // dialog, count as no.
    const bool yes = response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES;
    call->reply.resolve(yes ? "true" : "false");
}

void show_message(ExtensionCall call, Question question) {
    auto args = bridge::read_message_dialog_args(call.request.request);
    // Unreadable arguments reject the call at once, and no dialog is shown.
    if (!args) return call.reply.reject(args.error());

    // The "%s" format keeps any % in the page's message from being read as a format directive.
    GtkWidget* dialog = gtk_message_dialog_new(call.desktop.main_window(),
                                               GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               message_type(args->kind), GTK_BUTTONS_NONE, "%s",
                                               args->message.c_str());
    // Without a title the dialog carries the program's name.
    gtk_window_set_title(GTK_WINDOW(dialog), args->title.value_or(call.desktop.context().package.name).c_str());
    auto* box = GTK_DIALOG(dialog);
    switch (question) {
        case Question::none:
            gtk_dialog_add_button(box, label_or(args->ok_label, "_OK").c_str(), GTK_RESPONSE_OK);
            gtk_dialog_set_default_response(box, GTK_RESPONSE_OK);
            break;
        case Question::confirm:
            add_question_buttons(box, *args, {"_Cancel", GTK_RESPONSE_CANCEL}, {"_OK", GTK_RESPONSE_OK});
            break;
        case Question::ask:
            add_question_buttons(box, *args, {"_No", GTK_RESPONSE_NO}, {"_Yes", GTK_RESPONSE_YES});
            break;
    }
    // The reply moves into the heap object, because `call` goes out of scope while the dialog is
    // still open.
    auto* pending = new MessageCall{std::move(call.reply), question};
    g_signal_connect(dialog, "response", G_CALLBACK(message_answered), pending);
    // Shows the dialog without a nested loop, so this returns at once and the answer arrives
    // later.
    gtk_widget_show(dialog);
}

void message(ExtensionCall call) { show_message(std::move(call), Question::none); }
void confirm(ExtensionCall call) { show_message(std::move(call), Question::confirm); }
void ask(ExtensionCall call) { show_message(std::move(call), Question::ask); }

// Kept alive while the native dialog is open. page_generation records the page that asked, for
// comparison when the answer comes.
struct FileCall {
    Desktop& desktop;
    PendingReply reply;
    GtkFileChooserNative* chooser;
    bool save;
    bool multiple;
    unsigned page_generation;
};

std::optional<std::string> chosen_text(const char* filename) {
    // A name that cannot be converted to UTF-8 yields nullopt and is skipped by the caller.
    GCharPtr utf8(g_filename_to_utf8(filename, -1, nullptr, nullptr, nullptr));
    if (!utf8) return std::nullopt;
    return std::string(utf8.get());
}

void file_answered(GtkNativeDialog*, gint response, gpointer data) {
    std::unique_ptr<FileCall> call(static_cast<FileCall*>(data));
    // Adopting the chooser drops its creation reference when this function returns, on every path.
    GObjectPtr<GtkFileChooserNative> chooser = adopt(call->chooser);
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser.get());
    // Cancelling or closing the dialog resolves null.
    if (response != GTK_RESPONSE_ACCEPT) return call->reply.resolve("null");

    std::vector<std::string> chosen;
    GSList* names = gtk_file_chooser_get_filenames(files);
    for (GSList* item = names; item != nullptr; item = item->next) {
        auto text = chosen_text(static_cast<const char*>(item->data));
        if (text) chosen.push_back(std::move(*text));
    }
    g_slist_free_full(names, g_free);
    // Reached only when every chosen name failed the UTF-8 conversion.
    if (chosen.empty()) return call->reply.reject("the chosen file name is not valid text");

    // Only the first name may be granted, and only when answer_grants_write approves. It is given
    // whether this was a save and both the generation at open and the current one, so an answer
    // arriving after a reload can be refused.
    if (answer_grants_write(call->save, call->page_generation, call->desktop.page_generation())) {
        call->desktop.write_scope().allow(chosen.front());
    }
    // A single choice resolves as one JSON string; several choices resolve as a JSON array of
    // strings, such as ["/a","/b"].
    if (!call->multiple) return call->reply.resolve(ipc::json_string(chosen.front()));
    ipc::JsonWriter out;
    out.begin_array();
    for (const std::string& path : chosen) out.string(path);
    out.end_array();
    call->reply.resolve(out.text());
}

// Gathers candidate start folders: the document folder, the open database's folder (read under its
// path lock) and the home folder. Any of them may stay empty.
StartFolders start_folders(Desktop& desktop) {
    StartFolders folders;
    if (auto documents = desktop.handle().document_dir()) folders.documents = *documents;
    if (db::DbState* state = desktop.state()) {
        std::lock_guard lock(state->path_lock);
        if (!state->db_path.empty()) folders.database = state->db_path.parent_path();
    }
    if (const char* home = g_get_home_dir()) folders.home = std::filesystem::path(home);
    return folders;
}

// Each part of the plan is applied only when present.
void apply_plan(GtkFileChooser* files, const FileDialogPlan& plan) {
    gtk_file_chooser_set_do_overwrite_confirmation(files, plan.confirm_overwrite);
    if (plan.folder) gtk_file_chooser_set_current_folder(files, plan.folder->c_str());
    if (plan.current_name) gtk_file_chooser_set_current_name(files, plan.current_name->c_str());
    if (plan.selected_file) gtk_file_chooser_set_filename(files, plan.selected_file->c_str());
}

void show_file_dialog(ExtensionCall call, bool save) {
    auto args = bridge::read_file_dialog_args(call.request.request);
    if (!args) return call.reply.reject(args.error());

    // Save takes precedence over directory; a directory request gives a folder-selection dialog,
    // and anything else gives an open dialog.
    const GtkFileChooserAction action = save              ? GTK_FILE_CHOOSER_ACTION_SAVE
                                        : args->directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                          : GTK_FILE_CHOOSER_ACTION_OPEN;
    const std::string title = args->title.value_or(call.desktop.context().package.name);
    GtkFileChooserNative* chooser =
        gtk_file_chooser_native_new(title.c_str(), call.desktop.main_window(), action, nullptr, nullptr);
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
    // Modal and transient for the window, so it stays above it while it is open.
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    gtk_native_dialog_set_transient_for(GTK_NATIVE_DIALOG(chooser), call.desktop.main_window());
    // Multiple selection is set only for open dialogs; a save dialog returns one name.
    if (!save) gtk_file_chooser_set_select_multiple(files, args->multiple);
    apply_plan(files, plan_file_dialog(*args, save, start_folders(call.desktop)));

    for (const bridge::FileFilter& filter : args->filters) {
        GtkFileFilter* gtk_filter = gtk_file_filter_new();
        gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
        for (const std::string& extension : filter.extensions) {
            // An extension of "*" matches every file; "png" becomes "*.png".
            gtk_file_filter_add_pattern(gtk_filter, extension == "*" ? "*" : ("*." + extension).c_str());
        }
        gtk_file_chooser_add_filter(files, gtk_filter);  // takes the floating reference
    }

    // multiple is false for save whatever the arguments say, so a save always resolves a single
    // string.
    auto* pending = new FileCall{call.desktop, std::move(call.reply), chooser, save, !save && args->multiple,
                                 call.desktop.page_generation()};
    g_signal_connect(chooser, "response", G_CALLBACK(file_answered), pending);
    // Returns at once; file_answered takes ownership of pending and releases the chooser.
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void open(ExtensionCall call) { show_file_dialog(std::move(call), false); }
void save(ExtensionCall call) { show_file_dialog(std::move(call), true); }

}  // namespace

// The operation names are the keys that find_operation matches exactly. The dialog start-up script
// is registered alongside them.
Extension dialog_extension() {
    return Extension{"dialog",
                     {{"dialog|message", message},
                      {"dialog|ask", ask},
                      {"dialog|confirm", confirm},
                      {"dialog|open", open},
                      {"dialog|save", save}},
                     {page_scripts::dialog()}};
}

}  // namespace hourloom::shell
