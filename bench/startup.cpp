/*
 * Measures two start-up costs in milliseconds on a steady clock, reporting a failure as -1 plus an
 * error text. The first opens a database file, runs the schema routine and closes the file.
 * CommandHostStart writes a settings file that points at one database under its own data home. It
 * then spawns the host with that home as XDG_DATA_HOME, pipes one request into its stdin and times
 * the run until a whole reply line arrives on its stdout.
 */
#include "startup.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <vector>

#include "db/schema.hpp"
#include "ipc/json_writer.hpp"

namespace hourloom::bench {
namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

// The connection is replaced before the clock is read, so that step also falls inside the measured
// time.
double time_open_and_migrate(const std::string& db_path, std::string& error) {
    const auto start = Clock::now();
    auto conn = db::open_db(db_path);
    if (!conn) {
        error = conn.error();
        return -1;
    }
    if (auto status = db::ensure_timesheet_schema(*conn); !status) {
        error = status.error();
        return -1;
    }
    conn = db::Connection();
    return ms_since(start);
}

CommandHostStart::CommandHostStart(std::filesystem::path ipc, const std::filesystem::path& app_data_home,
                                   const std::string& db_path)
    : ipc_(std::move(ipc)), data_home_(app_data_home.string()) {
    // settings.json goes into the app folder under the data home, with the path quoted as a JSON
    // string.
    const auto app_dir = app_data_home / "com.user.hourloom";
    std::filesystem::create_directories(app_dir);
    std::ofstream(app_dir / "settings.json") << "{\n  \"db_path\": " << ipc::json_string(db_path) << "\n}\n";
}

// Both pipes are close-on-exec, and the spawn's dup2 actions place their ends on fds 0 and 1 in
// the child. The parent closes the child's ends right after spawning, so a read sees end of file
// if the host exits. The timing runs from just before posix_spawn until a newline arrives and does
// not include the wait for exit. A reply that does not start with {"ok": counts as a failure.
double CommandHostStart::time_first_reply(std::string& error) const {
    int to_child[2], from_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return -1;
    }
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        // Every other environment variable passes through unchanged; XDG_DATA_HOME is replaced
        // with this host's own home.
        if (std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0) env_text.emplace_back(*e);
    }
    env_text.push_back("XDG_DATA_HOME=" + data_home_);
    std::vector<char*> env;
    env.reserve(env_text.size() + 1);
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    std::string program = ipc_.string();
    char* argv[] = {program.data(), nullptr};

    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    if (spawned != 0) {
        close(to_child[1]);
        close(from_child[0]);
        error = program + ": " + std::strerror(spawned);
        return -1;
    }
    static constexpr char request[] = "{\"cmd\":\"get_app_version\"}\n";
    const bool sent = write(to_child[1], request, sizeof request - 1) == static_cast<ssize_t>(sizeof request - 1);
    std::string reply;
    char buffer[4096];
    while (sent && reply.find('\n') == std::string::npos) {
        const ssize_t n = read(from_child[0], buffer, sizeof buffer);
        if (n <= 0) break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    const double elapsed = ms_since(start);
    close(to_child[1]);
    close(from_child[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (reply.rfind("{\"ok\":", 0) != 0) {
        error = "no reply from " + program + ": " + reply;
        return -1;
    }
    return elapsed;
}

}  // namespace hourloom::bench
