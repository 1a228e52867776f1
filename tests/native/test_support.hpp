#pragma once
// Shared test fixtures: scratch folders, a state on a real SQLite file, and dispatching commands.
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/dispatcher.hpp"
#include "app/shell_handle.hpp"
#include "db/database.hpp"
#include "db/db_state.hpp"

namespace hourloom::testing {

// A fresh folder under the system temporary folder, removed at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sets an environment variable for the life of the object, restoring the old value after.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::string& value);
    ~ScopedEnv();

private:
    std::string name_;
    std::optional<std::string> old_;
};

#ifdef _WIN32
// One of the current user's shell folders ("AppData", "Personal") pointed elsewhere in the
// registry, where SHGetKnownFolderPath looks it up; the old value is put back at the end.
class ScopedShellFolder {
public:
    ScopedShellFolder(const wchar_t* name, const std::filesystem::path& folder);
    ~ScopedShellFolder();
    ScopedShellFolder(const ScopedShellFolder&) = delete;
    ScopedShellFolder& operator=(const ScopedShellFolder&) = delete;

private:
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};
#endif

// The per-user folders pointed into a scratch folder (no Documents folder unless
// `with_documents`): HOME, XDG_DATA_HOME and XDG_CONFIG_HOME on Linux, the roaming application
// data and Documents known folders on Windows.
class ScratchHome {
public:
    explicit ScratchHome(bool with_documents = true);
    const std::filesystem::path& home() const { return dir_.path(); }
    std::filesystem::path app_data_dir() const;  // {roaming application data}/com.user.hourloom
    std::filesystem::path documents() const { return dir_.path() / "Documents"; }

private:
    ScratchDir dir_;
#ifdef _WIN32
    ScopedShellFolder data_, documents_;
#else
    ScopedEnv home_, data_, config_;
#endif
};

// The whole file, or "<missing>" when it cannot be read.
std::string read_file(const std::filesystem::path& file);
// Writes the bytes to the file, making its folder first.
void write_file(const std::filesystem::path& file, const std::string& bytes);
// The file's lines without their line ends; none when it cannot be read.
std::vector<std::string> read_lines(const std::filesystem::path& file);

// The command host's executable.
std::filesystem::path ipc_program();

// Runs the program with standard input from `in` and standard output to `out`; its exit status.
int run_with_files(const std::filesystem::path& program, const std::filesystem::path& in,
                   const std::filesystem::path& out);

// Feeds the request lines to a real hourloom-ipc (environment as it is) and gives its reply lines.
std::vector<std::string> run_ipc(const ScratchDir& dir, const std::vector<std::string>& requests);

// Column `index` of the current row as `read_columns` reads a `T`; throws its error.
template <class T>
T column_value(db::Statement& row, int index = 0) {
    T value{};
    if (auto status = db::read_columns(row, index, {&value}); !status) throw std::runtime_error(status.error());
    return value;
}

// A state on a fresh SQLite file with both schemas, and dispatch through the real table.
class CommandFixture : public ::testing::Test {
protected:
    CommandFixture();

    // Sends `args_json` (a JSON text) as the arguments of `command`; the reply text, or
    // "ERR:" followed by the error text.
    std::string call(const std::string& command, const std::string& args_json = "{}");
    ipc::Reply dispatch(const std::string& command, const std::string& args_json = "{}");
    // Runs SQL directly on the state's connection (fixtures and checks).
    void exec(const std::string& sql);
    std::int64_t query_int(const std::string& sql);
    // The first column of the first row, as `column_value` reads it.
    template <class T>
    T query_value(const std::string& sql) {
        auto stmt = db::prepare_query(state.conn, sql);
        if (!stmt) throw std::runtime_error(stmt.error());
        auto step = db::next_row(*stmt);
        if (!step || *step != db::Step::row) throw std::runtime_error("no row: " + sql);
        return column_value<T>(*stmt);
    }
    std::string query_text(const std::string& sql) { return query_value<std::string>(sql); }

    ScratchDir dir;
    std::filesystem::path db_file;
    db::DbState state;
    app::ShellHandle shell;
    ipc::CommandContext context{&state, &shell};
};

}  // namespace hourloom::testing
