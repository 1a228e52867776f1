#pragma once
// How a file dialog opens, decided from the page's options alone (no GTK here, so it can be
// tested): whether saving over an existing file is asked about, and where the dialog starts.
#include <filesystem>
#include <optional>
#include <string>

#include "bridge/extension_args.hpp"

namespace hourloom::shell {

// The folders a dialog may start in when the page names none.
struct StartFolders {
    std::optional<std::filesystem::path> documents;
    std::optional<std::filesystem::path> database;  // the folder of the database file in use
    std::optional<std::filesystem::path> home;
};

struct FileDialogPlan {
    bool confirm_overwrite = false;
    std::optional<std::filesystem::path> folder;         // the folder the dialog starts in
    std::optional<std::string> current_name;             // save: the suggested file name (UTF-8)
    std::optional<std::filesystem::path> selected_file;  // open: the file shown as chosen
};

// A save dialog that offers only database files chooses the database: it opens or creates that
// file and never overwrites it, so it does not ask about an existing one.
bool is_database_choice(const bridge::FileDialogArgs& args);

FileDialogPlan plan_file_dialog(const bridge::FileDialogArgs& args, bool save, const StartFolders& folders);

// Whether the file the user chose may then be written by the page: only the answer of a save
// dialog, and only while the page that asked is still the one shown (a reload in between, and the
// answer goes to a page that never asked).
bool answer_grants_write(bool save, unsigned asked_in_page, unsigned page_now);

}  // namespace hourloom::shell
