// The desktop shell's GTK-free decisions and its file extension, linked from the shell itself.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "bridge/base64.hpp"
#include "bridge/bridge_request.hpp"
#include "shell/app_context.hpp"
#include "shell/extensions.hpp"
#include "shell/file_dialog_plan.hpp"

namespace hourloom::shell {
namespace {

namespace fs = std::filesystem;

class Scratch {
public:
    Scratch() {
        // Each Scratch gets its own folder under the temp directory, named with a fresh random
        // number, so that separate tests and runs do not share files.
        path_ = fs::temp_directory_path() / ("hourloom-shell-" + std::to_string(std::random_device{}()));
        fs::create_directories(path_);
    }
    ~Scratch() {
        // The error_code overload keeps the destructor from throwing when removal fails; leftovers
        // are then simply left behind.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Creates the subfolder on demand and returns its path; calling it twice with one name is
    // harmless because create_directories does nothing for a folder that exists.
    fs::path folder(const std::string& name) const {
        fs::create_directories(path_ / name);
        return path_ / name;
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

bridge::FileDialogArgs database_dialog() {
    return {"Datenbank speichern/auswählen …", "hourloom.sqlite3", {{"SQLite DB", {"sqlite3", "db", "sqlite"}}}};
}

bridge::FileDialogArgs csv_dialog() { return {"CSV speichern", "report.csv", {{"CSV", {"csv"}}}}; }

// The cases show the rule the plan keeps: a choice counts as a database only when there is at
// least one filter and each names database extensions. A CSV filter among them, a wildcard, an
// empty filter or no filter at all makes it an ordinary save, which must confirm overwriting.
TEST(FileDialogPlan, OnlyTheDatabaseChoiceSkipsTheOverwriteQuestion) {
    struct Case {
        const char* what;
        std::vector<bridge::FileFilter> filters;
        bool database;
    };
    const Case cases[] = {
        {"the database filter", {{"SQLite DB", {"sqlite3", "db", "sqlite"}}}, true},
        {"one database extension", {{"DB", {"db"}}}, true},
        {"CSV", {{"CSV", {"csv"}}}, false},
        {"database and CSV", {{"SQLite DB", {"sqlite3"}}, {"CSV", {"csv"}}}, false},
        {"every file", {{"Alle", {"*"}}}, false},
        {"a filter without extensions", {{"leer", {}}}, false},
        {"no filter", {}, false},
    };
    for (const Case& c : cases) {
        bridge::FileDialogArgs args{"t", "x", c.filters};
        EXPECT_EQ(is_database_choice(args), c.database) << c.what;
        // With no start folders given, only confirm_overwrite is checked here, and it is the exact
        // negation of the database decision.
        EXPECT_EQ(plan_file_dialog(args, /*save=*/true, {}).confirm_overwrite, !c.database) << c.what;
    }
    // An open dialog never asks about overwriting.
    EXPECT_FALSE(plan_file_dialog(csv_dialog(), /*save=*/false, {}).confirm_overwrite);
}

TEST(FileDialogPlan, StartFolderWhenThePageNamesNone) {
    Scratch scratch;
    const fs::path documents = scratch.folder("Dokumente");
    const fs::path database = scratch.folder("usb");
    const fs::path home = scratch.folder("home");
    // Never created, so the cases that use it see a known folder that no longer exists on disk.
    const fs::path missing = scratch.path() / "gone";

    struct Case {
        const char* what;
        bridge::FileDialogArgs args;
        StartFolders folders;
        std::optional<fs::path> folder;
    };
    // The StartFolders fields are documents, database folder and home, in that order. A database
    // choice prefers the database folder and otherwise falls back to Documents. Every other dialog
    // ignores the database folder, and a missing or unknown folder passes to the next. With none
    // left, folder stays empty so GTK picks its own.
    const Case cases[] = {
        {"database choice: the database's folder", database_dialog(), {documents, database, home}, database},
        {"database folder missing: Documents", database_dialog(), {documents, missing, home}, documents},
        {"CSV: Documents, not the database's folder", csv_dialog(), {documents, database, home}, documents},
        {"no Documents: home", csv_dialog(), {std::nullopt, database, home}, home},
        {"Documents missing: home", csv_dialog(), {missing, database, home}, home},
        {"nothing known: GTK's own", csv_dialog(), {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const FileDialogPlan plan = plan_file_dialog(c.args, /*save=*/true, c.folders);
        EXPECT_EQ(plan.folder, c.folder) << c.what;
        // A bare file name in default_path passes through unchanged as the name the save dialog
        // proposes.
        EXPECT_EQ(plan.current_name, c.args.default_path) << c.what;
    }
}

TEST(FileDialogPlan, AFolderFromThePageWins) {
    Scratch scratch;
    const StartFolders folders{scratch.folder("Dokumente"), scratch.folder("db"), std::nullopt};
    const fs::path exports = scratch.folder("exports");

    bridge::FileDialogArgs args = csv_dialog();
    // A full path from the page splits into its parent as the start folder and its last part as
    // the proposed name, overriding every known start folder.
    args.default_path = (exports / "lohnkosten.csv").string();
    FileDialogPlan plan = plan_file_dialog(args, /*save=*/true, folders);
    EXPECT_EQ(plan.folder, exports);
    EXPECT_EQ(plan.current_name, "lohnkosten.csv");

    // A path that is an existing folder becomes the start folder and proposes no name.
    args.default_path = exports.string();
    plan = plan_file_dialog(args, /*save=*/true, folders);
    EXPECT_EQ(plan.folder, exports);
    EXPECT_EQ(plan.current_name, std::nullopt);

    args.default_path = (exports / "alt.csv").string();
    // An open dialog preselects the whole file through selected_file and never sets current_name.
    plan = plan_file_dialog(args, /*save=*/false, folders);
    EXPECT_EQ(plan.folder, exports);
    EXPECT_EQ(plan.selected_file, exports / "alt.csv");
    EXPECT_EQ(plan.current_name, std::nullopt);
}

// What the page's saveTextFile sends: the bytes as the body, the path percent-encoded in a header.
bridge::BridgeRequest write_request(const std::string& encoded_path, const std::string& contents) {
    const std::vector<std::uint8_t> bytes(contents.begin(), contents.end());
    // The path goes into the JSON text as it stands, so callers pass it already percent-encoded
    // and free of quotes. The body is base64 of the raw bytes.
    const std::string text = R"({"token":"t","cmd":"fs|write_text_file","bytes":")" + bridge::encode_base64(bytes) +
                             R"(","headers":{"path":")" + encoded_path + R"("}})";
    // The token in the text and the expected token are both "t", so parsing fails only on a
    // malformed request.
    auto request = bridge::parse_bridge_request(text, "t");
    EXPECT_TRUE(request) << text;
    return std::move(request).value();
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FileExtension, WritesOnlyAPathTheSaveDialogReturned) {
    // The operation is in the program's real grant for its window.
    auto context = build_app_context();
    ASSERT_TRUE(context) << context.error();
    // The caller is the first configured window, so the route is checked against the grant the
    // program really ships.
    const bridge::Caller caller{context->config.windows.front().label, true};
    auto route = bridge::route_request(context->config.grant, caller, "fs|write_text_file");
    ASSERT_TRUE(route) << route.error();
    EXPECT_EQ(*route, bridge::Route::extension_operation);

    Scratch scratch;
    const fs::path chosen = scratch.path() / "Bericht März.csv";
    const fs::path other = scratch.path() / "settings.json";
    // The percent-encoded form of chosen, as the page sends it. The write must decode it back to
    // the real file name before comparing it with the granted path.
    const std::string chosen_encoded = scratch.path().string() + "/Bericht%20M%C3%A4rz.csv";
    // Non-ASCII bytes, semicolons and CRLF endings must read back byte for byte, so the write may
    // not alter text encoding or line ends.
    const std::string csv = "\xEF\xBB\xBFMitarbeiter;Stunden\r\nJörg;7,50\r\n";

    // A new scope grants nothing. The first write is refused with the exact message, and the file
    // must not appear.
    bridge::WriteScope scope;
    auto refused = write_text_file(scope, write_request(chosen_encoded, csv));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              "forbidden path: " + chosen.string() + " (only a file chosen in the save dialog may be written)");
    EXPECT_FALSE(fs::exists(chosen));

    // The grant is the exact path string; the later write of the same file is allowed only because
    // the decoded path matches it.
    scope.allow(chosen.string());
    auto written = write_text_file(scope, write_request(chosen_encoded, csv));
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(read_all(chosen), csv);

    // The grant of one path is not a grant of its folder.
    auto elsewhere = write_text_file(scope, write_request(other.string(), "{}"));
    ASSERT_FALSE(elsewhere);
    EXPECT_EQ(elsewhere.error(),
              "forbidden path: " + other.string() + " (only a file chosen in the save dialog may be written)");
    EXPECT_FALSE(fs::exists(other));

    // A new page starts with nothing granted.
    scope.clear();
    // After clear the same path is refused again, and the file keeps the earlier contents.
    EXPECT_FALSE(write_text_file(scope, write_request(chosen_encoded, "neu")));
    EXPECT_EQ(read_all(chosen), csv);
}

// Only a save dialog's answer, to the page that asked, makes its file writable: an opened file and
// an answer that arrives after a reload stay out of reach of fs|write_text_file.
TEST(FileExtension, OnlyASaveAnswerToTheAskingPageGrantsTheWrite) {
    struct Case {
        const char* what;
        bool save;
        unsigned asked_in_page, page_now;
        bool writable;
    };
    const Case cases[] = {
        {"save dialog, same page", true, 3, 3, true},
        {"open dialog, same page", false, 3, 3, false},
        {"save dialog answered after a reload", true, 3, 4, false},
        {"open dialog answered after a reload", false, 3, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        const fs::path chosen = scratch.path() / "lohnkosten.csv";
        bridge::WriteScope scope;
        // Only a save answer whose page number still equals the current one grants the path.
        // Either an open dialog or a changed page number leaves the scope empty.
        if (answer_grants_write(c.save, c.asked_in_page, c.page_now)) scope.allow(chosen.string());
        auto written = write_text_file(scope, write_request(chosen.string(), "x"));
        // A refused write must also leave no file behind, so the refusal comes before anything is
        // created.
        EXPECT_EQ(static_cast<bool>(written), c.writable);
        EXPECT_EQ(fs::exists(chosen), c.writable);
    }
}

// Without the headers object the request still parses, but the write fails on the missing path
// header before looking at the scope.
TEST(FileExtension, TheRequestMustNameItsPath) {
    bridge::WriteScope scope;
    const std::vector<std::uint8_t> bytes{'x'};
    auto request = bridge::parse_bridge_request(
        R"({"token":"t","cmd":"fs|write_text_file","bytes":")" + bridge::encode_base64(bytes) + R"("})", "t");
    ASSERT_TRUE(request);
    auto refused = write_text_file(scope, *request);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "invalid args `path` for command `fs|write_text_file`: missing header path");
}

}  // namespace
}  // namespace hourloom::shell
