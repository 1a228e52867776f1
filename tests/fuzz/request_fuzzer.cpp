// libFuzzer target over the request path: command-host lines → the dispatcher → every command's
// argument reading and body → the reply, and the settings-file reader.
//
// One input is up to `max_requests` lines, each handled the way the command host handles it
// ({"cmd": NAME, "args": ...} or {"cmd": NAME, "bytes": "<base64>"}), in order, on a fresh
// in-memory database, so that a sequence (add, then list, then save ...) reproduces from the one
// input. The same bytes are also read as a settings file.
//
// Never fuzzed, because they would leave the process: install_update_msi (fetches over HTTPS,
// starts msiexec, ends the process) and set_db_path (opens, creates folders and writes
// settings.json wherever the input points). The shell's own extensions (dialogs, file writes,
// open_url) never reach the dispatcher. The per-user folders point into a scratch folder, so
// is_first_start, confirm_default_db_path and retry_db_connect stay inside it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include "app/dispatcher.hpp"
#include "app/settings.hpp"
#include "app/shell_handle.hpp"
#include "bridge/bridge_request.hpp"
#include "db/db_state.hpp"
#include "db/schema.hpp"
#include "ipc/json_writer.hpp"

namespace {

using hourloom::ipc::Json;

constexpr int max_requests = 8;

std::filesystem::path scratch;

[[noreturn]] void fail(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "request_fuzzer: %.*s\n  %.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

bool leaves_the_process(std::string_view command) {
    return command == "install_update_msi" || command == "set_db_path";
}

// The migrated schema, built once; every input starts on a copy of it.
hourloom::db::Connection& template_db() {
    static hourloom::db::Connection conn = [] {
        auto opened = hourloom::db::open_db(":memory:");
        if (!opened) fail("in-memory database did not open", opened.error());
        if (auto status = hourloom::db::ensure_timesheet_schema(*opened); !status) fail("migration failed", status.error());
        return std::move(opened).value();
    }();
    return conn;
}

std::unique_ptr<hourloom::db::DbState> fresh_state() {
    auto state = std::make_unique<hourloom::db::DbState>();
    auto opened = hourloom::db::open_connection(":memory:");
    if (!opened) fail("in-memory database did not open", opened.error());
    state->conn = std::move(opened).value();
    sqlite3_backup* copy = sqlite3_backup_init(state->conn.get(), "main", template_db().get(), "main");
    if (copy == nullptr || sqlite3_backup_step(copy, -1) != SQLITE_DONE) fail("schema copy failed", sqlite3_errmsg(state->conn.get()));
    sqlite3_backup_finish(copy);
    state->db_path = ":memory:";
    return state;
}

// The host line for a reply must be one JSON object, and a failure's text must read back unchanged.
void check_reply(const std::string& command, const hourloom::ipc::Reply& reply) {
    const std::string line = reply.ok ? "{\"ok\":" + reply.text + "}"
                                      : "{\"err\":" + hourloom::ipc::json_string(reply.text) + "}";
    Json parsed = Json::parse(line, nullptr, false);
    if (parsed.is_discarded()) fail("reply of " + command + " is not valid JSON", line);
    if (!reply.ok && parsed["err"].get_ref<const std::string&>() != reply.text) {
        fail("error text of " + command + " does not read back", line);
    }
}

void run_line(hourloom::ipc::CommandContext& context, std::string_view line) {
    // Parsed as the command host and the window parse it.
    auto message = hourloom::bridge::parse_request_object(line);
    if (!message) return;
    auto parsed = hourloom::bridge::read_request(std::move(message).value());
    if (!parsed) return;
    const hourloom::ipc::Request& request = parsed->request;
    if (leaves_the_process(request.command)) return;
    check_reply(request.command,
                hourloom::bridge::run_program_command(&hourloom::app::dispatch_command, context, request));
}

void fuzz_requests(std::string_view input) {
    auto state = fresh_state();
    hourloom::app::ShellHandle shell;
    hourloom::ipc::CommandContext context{state.get(), &shell};
    for (int n = 0; n < max_requests && !input.empty(); ++n) {
        const std::size_t end = input.find('\n');
        run_line(context, input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
    }
}

// Whatever the file holds, reading it never fails loudly, and a document written back for a new
// database path reads again as the same document.
void fuzz_settings(std::string_view input) {
    const auto file = scratch / "settings.json";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    auto document = hourloom::app::read_settings_document(file);
    auto db_path = hourloom::app::read_db_path_setting(file);
    if (db_path && (!document || !document->is_object())) fail("db_path read from a file that is no object", input);

    Json updated = hourloom::app::settings_with_db_path(file, "/tmp/hourloom.sqlite3");
    const std::string written = hourloom::app::format_settings_document(updated);
    Json reread = Json::parse(written, nullptr, false);
    if (reread.is_discarded() || reread != updated) fail("written settings do not read back", written);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A scratch home of its own: the folders that commands resolve all lie inside it.
    std::string pattern = (std::filesystem::temp_directory_path() / "hourloom-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) fail("no scratch folder", pattern);
    scratch = pattern;
    std::filesystem::create_directories(scratch / "data");
    std::filesystem::create_directories(scratch / "config");
    setenv("HOME", scratch.c_str(), 1);
    setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz_requests(input);
    fuzz_settings(input);
    return 0;
}
