#include "test_support.hpp"

#include <cstdlib>
#include <fstream>
#include <random>

#include "db/schema.hpp"

namespace hourloom::testing {

ScratchDir::ScratchDir() {
    std::random_device random;
    for (;;) {
        path_ = std::filesystem::temp_directory_path() / ("hourloom-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(path_)) break;
    }
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (old_) {
        setenv(name_.c_str(), old_->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

ScratchHome::ScratchHome(bool with_documents)
    : home_("HOME", dir_.path().string()),
      data_("XDG_DATA_HOME", (dir_.path() / "data").string()),
      config_("XDG_CONFIG_HOME", (dir_.path() / "config").string()) {
    std::filesystem::create_directories(dir_.path() / "config");
    if (with_documents) {
        std::ofstream(dir_.path() / "config" / "user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
    }
}

std::filesystem::path ScratchHome::app_data_dir() const {
    return dir_.path() / "data" / "com.user.hourloom";
}

std::vector<std::string> run_ipc(const ScratchDir& dir, const std::vector<std::string>& requests) {
    const auto in = dir / "requests.jsonl";
    const auto out = dir / "replies.jsonl";
    {
        std::ofstream file(in);
        for (const std::string& request : requests) file << request << '\n';
    }
    const std::string command = std::string("\"") + HOURLOOM_IPC_PATH + "\" < \"" + in.string() + "\" > \"" +
                                out.string() + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> lines;
    std::ifstream file(out);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

CommandFixture::CommandFixture() : db_file(dir / "test.sqlite3") {
    auto conn = db::open_db(db_file.string());
    if (!conn) throw std::runtime_error(conn.error());
    state.conn = std::move(conn).value();
    auto status = db::ensure_timesheet_schema(state.conn);
    if (!status) throw std::runtime_error(status.error());
    state.db_path = db_file;
}

ipc::Reply CommandFixture::dispatch(const std::string& command, const std::string& args_json) {
    ipc::Request request{command, ipc::Json::parse(args_json)};
    auto reply = ipc::dispatch_command(context, request);
    if (!reply) return ipc::Reply::failure(ipc::command_not_found(command));
    return *reply;
}

std::string CommandFixture::call(const std::string& command, const std::string& args_json) {
    ipc::Reply reply = dispatch(command, args_json);
    return reply.ok ? reply.text : "ERR:" + reply.text;
}

void CommandFixture::exec(const std::string& sql) {
    auto status = db::run_sql_batch(state.conn, sql);
    if (!status) throw std::runtime_error(status.error());
}

std::int64_t CommandFixture::query_int(const std::string& sql) {
    auto value = db::query_integer_with_params(state.conn, sql);
    if (!value) throw std::runtime_error(value.error());
    return *value;
}

std::string CommandFixture::query_text(const std::string& sql) {
    auto stmt = db::prepare_query(state.conn, sql);
    if (!stmt) throw std::runtime_error(stmt.error());
    auto step = db::next_row(*stmt);
    if (!step || *step != db::Step::row) throw std::runtime_error("no row: " + sql);
    auto value = db::column_text(*stmt, 0);
    if (!value) throw std::runtime_error(value.error());
    return *value;
}

}  // namespace hourloom::testing
