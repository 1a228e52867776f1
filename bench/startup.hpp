#pragma once
// Start-up costs: the schema routines that every open runs, and the command host from its start
// to its first reply.
#include <filesystem>
#include <string>

namespace hourloom::bench {

// open_db and ensure_timesheet_schema on an existing file, then close; milliseconds, or a
// negative value with `error` set.
double time_open_and_migrate(const std::string& db_path, std::string& error);

// A command host whose settings point at one database file.
class CommandHostStart {
public:
    // `app_data_home` becomes the host's XDG_DATA_HOME; its settings.json names `db_path`.
    CommandHostStart(std::filesystem::path ipc, const std::filesystem::path& app_data_home,
                     const std::string& db_path);
    // Starts the host, sends one request and waits for its reply; milliseconds from the start to
    // the reply, or a negative value with `error` set.
    double time_first_reply(std::string& error) const;

private:
    std::filesystem::path ipc_;
    std::string data_home_;
};

}  // namespace hourloom::bench
