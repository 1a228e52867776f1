/*
 * Builds the shared test helpers. Scratch folders are made under the system temporary folder and
 * removed with their contents. Environment variables, and on Windows the registry shell folders,
 * are set for an object's lifetime and put back by its destructor, and ScratchHome combines these
 * so the per-user folders land inside a scratch tree. run_ipc writes requests to a file, runs the
 * hourloom-ipc program on it and reads back its reply lines. CommandFixture opens a SQLite file in
 * its own scratch folder, applies the timesheet schema and dispatches commands in process through
 * app::dispatch_command.
 */
#include "test_support.hpp"

#include <cstdlib>
#include <fstream>
#include <random>

#include "db/schema.hpp"
#include "platform/regular_file.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace hourloom::testing {

// Draws random names until create_directory reports that it made a new folder; it returns false
// for a path that already exists, so an existing folder is never reused. Any other error throws
// from the filesystem call and ends the loop.
ScratchDir::ScratchDir() {
    std::random_device random;
    for (;;) {
        path_ = std::filesystem::temp_directory_path() / ("hourloom-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(path_)) break;
    }
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Owner permissions are added to the top folder first, so remove_all can still enter it if a
    // test made it read-only. Both calls take an error_code, so the destructor never throws.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

#ifdef _WIN32
namespace {
// _putenv_s with an empty value removes the variable on Windows, so a null value means removal
// here, as it does with unsetenv on POSIX.
void set_env(const std::string& name, const char* value) { _putenv_s(name.c_str(), value ? value : ""); }
}  // namespace
#else
namespace {
void set_env(const std::string& name, const char* value) {
    if (value) {
        // The third argument 1 makes setenv overwrite a value that is already set.
        setenv(name.c_str(), value, 1);
    } else {
        unsetenv(name.c_str());
    }
}
}  // namespace
#endif

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
    // The old value is copied into old_ before set_env runs. old_ stays empty when the variable
    // was unset, so the destructor removes the variable instead of setting it to an empty value.
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    set_env(name_, value.c_str());
}

ScopedEnv::~ScopedEnv() { set_env(name_, old_ ? old_->c_str() : nullptr); }

#ifdef _WIN32
namespace {
constexpr const wchar_t* shell_folders_key =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

void write_shell_folder(const wchar_t* name, const std::wstring& value) {
    HKEY key = nullptr;
    // Opens the key, or creates it when it is missing, with only set-value access.
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, shell_folders_key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                          nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot open the User Shell Folders key");
    }
    // The byte count includes the terminating null that REG_EXPAND_SZ data carries; for example, a
    // 10-character path takes (10 + 1) × 2 = 22 bytes.
    auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    LSTATUS status = ::RegSetValueExW(key, name, 0, REG_EXPAND_SZ,
                                      reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    ::RegCloseKey(key);
    // The key is closed before the status is checked, so it is released on failure too.
    if (status != ERROR_SUCCESS) throw std::runtime_error("cannot set a user shell folder");
}
}  // namespace

ScopedShellFolder::ScopedShellFolder(const wchar_t* name, const std::filesystem::path& folder) : name_(name) {
    wchar_t buffer[4096];
    DWORD size = sizeof(buffer);
    // RRF_NOEXPAND keeps a value containing %VARIABLES% as written, so the destructor writes back
    // the original text; size is counted in bytes. If the read fails, old_ stays empty.
    if (::RegGetValueW(HKEY_CURRENT_USER, shell_folders_key, name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, buffer, &size) == ERROR_SUCCESS) {
        old_ = std::wstring(buffer);
    }
    write_shell_folder(name, folder.native());
}

ScopedShellFolder::~ScopedShellFolder() {
    // The saved value is written back; when there was no saved value, the value is deleted so the
    // key is left as it was.
    if (old_) {
        write_shell_folder(name_, *old_);
    } else {
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, shell_folders_key, name_);
    }
}

// A known folder resolves only while it exists; the Documents folder of `without` never does.
ScratchHome::ScratchHome(bool with_documents)
    : data_(L"AppData", (std::filesystem::create_directories(dir_.path() / "data"), dir_.path() / "data")),
      documents_(L"Personal", with_documents
                                  ? (std::filesystem::create_directories(documents()), documents())
                                  : dir_.path() / "no-documents-folder") {}
#else
// Members are built in declaration order, so dir_ exists before HOME and the XDG variables point
// into it. The data folder is not created here.
ScratchHome::ScratchHome(bool with_documents)
    : home_("HOME", dir_.path().string()),
      data_("XDG_DATA_HOME", (dir_.path() / "data").string()),
      config_("XDG_CONFIG_HOME", (dir_.path() / "config").string()) {
    std::filesystem::create_directories(dir_.path() / "config");
    // The user-dirs.dirs file names $HOME/Documents as the documents folder, but this constructor
    // does not create that folder.
    if (with_documents) {
        std::ofstream(dir_.path() / "config" / "user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
    }
}
#endif

std::filesystem::path ScratchHome::app_data_dir() const {
    // On both platforms the roaming data folder is <scratch>/data, so the app folder is
    // com.user.hourloom under it; this function does not create it.
    return dir_.path() / "data" / "com.user.hourloom";
}

#ifdef _WIN32
// Beside the test binary's folder: tools/hourloom-ipc.exe of the same build tree.
std::filesystem::path ipc_program() {
    wchar_t own[MAX_PATH];
    // The length returned by GetModuleFileNameW bounds the string. Only the file name of
    // HOURLOOM_IPC_PATH is kept and joined to the tools folder beside the tests folder, so
    // build\tests\t.exe leads to build\tools\<name>.
    DWORD length = ::GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::filesystem::path tests_dir = std::filesystem::path(std::wstring(own, length)).parent_path();
    return tests_dir.parent_path() / "tools" / std::filesystem::path(HOURLOOM_IPC_PATH).filename();
}

// CreateProcessW with inheritable file handles, so that no command interpreter parses the paths.
int run_with_files(const std::filesystem::path& program, const std::filesystem::path& in,
                   const std::filesystem::path& out) {
    // bInheritHandle TRUE makes both file handles inheritable, and CreateProcessW is called with
    // inheritance on, so the child receives them as its standard input and output.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE input = ::CreateFileW(in.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    // CREATE_ALWAYS truncates a reply file left by an earlier run.
    HANDLE output = ::CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    // The status stays -1 when either file cannot be opened or the process cannot start.
    int status = -1;
    if (input != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE) {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = output;
        // Standard error is shared with the test runner, so the child's diagnostics show up in the
        // test output.
        startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        // The program path is quoted as the first token. CreateProcessW may write to the
        // command-line buffer, so a mutable wstring is passed through data().
        std::wstring command_line = L"\"" + program.native() + L"\"";
        PROCESS_INFORMATION process{};
        if (::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &process)) {
            ::WaitForSingleObject(process.hProcess, INFINITE);
            DWORD code = 0;
            ::GetExitCodeProcess(process.hProcess, &code);
            status = static_cast<int>(code);
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
        }
    }
    // The parent closes its copies of the handles only after the child has exited.
    if (input != INVALID_HANDLE_VALUE) ::CloseHandle(input);
    if (output != INVALID_HANDLE_VALUE) ::CloseHandle(output);
    return status;
}
#else
// On POSIX the configured path is used exactly as built.
std::filesystem::path ipc_program() { return HOURLOOM_IPC_PATH; }

int run_with_files(const std::filesystem::path& program, const std::filesystem::path& in,
                   const std::filesystem::path& out) {
    // Each path is wrapped in double quotes, so spaces in the temporary folder path survive the
    // shell.
    const std::string command = "\"" + program.string() + "\" < \"" + in.string() + "\" > \"" + out.string() + "\"";
    // std::system returns the shell's wait status, not the plain exit code, but the status is
    // still zero exactly when the program exited with 0, which run_ipc checks.
    return std::system(command.c_str());
}
#endif

// The inner block closes the request file so its bytes are flushed before the child reads them. A
// nonzero exit is recorded as a test failure, but the reply lines are still read and returned.
std::vector<std::string> run_ipc(const ScratchDir& dir, const std::vector<std::string>& requests) {
    const auto in = dir / "requests.jsonl";
    const auto out = dir / "replies.jsonl";
    {
        std::ofstream file(in);
        for (const std::string& request : requests) file << request << '\n';
    }
    EXPECT_EQ(run_with_files(ipc_program(), in, out), 0);
    return read_lines(out);
}

// A file that cannot be read yields the text <missing>, so a comparison fails showing that text.
std::string read_file(const std::filesystem::path& file) { return platform::read_regular_file(file).value_or("<missing>"); }

void write_file(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    // Binary mode writes the bytes unchanged, with no newline translation on Windows.
    std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<std::string> read_lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    // A file that cannot be opened leaves the stream failed from the start, so the result is
    // empty.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// dir is declared before db_file, so the scratch folder exists when db_file is built from it. A
// failure to open the database or apply the schema throws, which fails the test fixture's
// construction.
CommandFixture::CommandFixture() : db_file(dir / "test.sqlite3") {
    auto conn = db::open_db(db_file.string());
    if (!conn) throw std::runtime_error(conn.error());
    state.conn = std::move(conn).value();
    auto status = db::ensure_timesheet_schema(state.conn);
    if (!status) throw std::runtime_error(status.error());
    state.db_path = db_file;
}

ipc::Reply CommandFixture::dispatch(const std::string& command, const std::string& args_json) {
    // The argument text is parsed as JSON, so malformed text throws here.
    ipc::Request request{command, ipc::Json::parse(args_json)};
    auto reply = app::dispatch_command(context, request);
    // An empty result from dispatch_command becomes a failure reply carrying the command_not_found
    // error.
    if (!reply) return ipc::Reply::failure(ipc::command_not_found(command));
    return *reply;
}

std::string CommandFixture::call(const std::string& command, const std::string& args_json) {
    ipc::Reply reply = dispatch(command, args_json);
    // A failure is marked with the "ERR:" prefix, so a test can compare success and failure
    // against one string.
    return reply.ok ? reply.text : "ERR:" + reply.text;
}

void CommandFixture::exec(const std::string& sql) {
    auto status = db::run_sql_batch(state.conn, sql);
    if (!status) throw std::runtime_error(status.error());
}

std::int64_t CommandFixture::query_int(const std::string& sql) {
    // A query error throws, with the database's message as the exception text.
    auto value = db::query_integer_with_params(state.conn, sql);
    if (!value) throw std::runtime_error(value.error());
    return *value;
}

}  // namespace hourloom::testing
