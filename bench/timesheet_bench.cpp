// hourloom-bench: latency of the timesheet and report commands on a realistic database, beside
// the same SQL run bare through the SQLite C interface on the same connection.
//
//   hourloom-bench [--db FILE] [--samples N] [--experiment indexes|analyze]...
//
// Without --db the database is generated in a temporary folder and removed afterwards; with
// --db an existing file of the right shape is reused (and generated when it is missing).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bare_sql.hpp"
#include "bench_data.hpp"
#include "db/schema.hpp"
#include "ipc/dispatcher.hpp"
#include "lib/db_state.hpp"
#include "timesheet/timesheet_sql.hpp"

namespace hourloom::bench {
namespace {

namespace sql = timesheet::sql;
using Clock = std::chrono::steady_clock;

struct Stats {
    double median_ms = 0;
    double p95_ms = 0;
};

Stats stats_of(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) {
        // Nearest rank.
        std::size_t rank = static_cast<std::size_t>(q * static_cast<double>(samples.size()) + 0.999999);
        rank = std::clamp<std::size_t>(rank, 1, samples.size());
        return samples[rank - 1];
    };
    const std::size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return {median, at(0.95)};
}

// One measured case: the command as the dispatcher runs it, and its bare SQL.
struct Case {
    std::string label;
    std::string range;
    bool interactive;  // held to the 16 ms median goal
    // Argument sets rotated through; pair i of command and bare run uses set i % size.
    std::vector<ipc::Request> requests;
    std::vector<std::function<BareResult()>> bare;
};

struct Outcome {
    Stats command;
    Stats bare;
    std::int64_t rows = 0;  // bare rows of the first argument set
    std::size_t samples = 0;
};

double elapsed_ms(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::size_t json_array_length(const std::string& json) {
    auto parsed = ipc::Json::parse(json, nullptr, false);
    return parsed.is_array() ? parsed.size() : 0;
}

Outcome measure(ipc::CommandContext& context, Case& c, std::size_t max_samples, double budget_s) {
    // Warm-up, and a check that both sides do the work they claim.
    auto reply = ipc::dispatch_command(context, c.requests[0]);
    if (!reply || !reply->ok) {
        std::cerr << c.label << ": command failed: " << (reply ? reply->text : "not found") << '\n';
        std::exit(1);
    }
    BareResult first = c.bare[0]();
    if (!first.error.empty()) {
        std::cerr << c.label << ": bare SQL failed: " << first.error << '\n';
        std::exit(1);
    }

    std::vector<double> command_ms, bare_ms;
    const auto start = Clock::now();
    for (std::size_t i = 0; i < max_samples; ++i) {
        const std::size_t set = i % c.requests.size();
        // Alternate which side goes first so that neither always finds the other's warm cache.
        for (int side = 0; side < 2; ++side) {
            const bool command_side = (side == 0) == (i % 2 == 0);
            const auto t0 = Clock::now();
            if (command_side) {
                auto r = ipc::dispatch_command(context, c.requests[set]);
                command_ms.push_back(elapsed_ms(t0));
                if (!r || !r->ok) std::exit(1);
            } else {
                BareResult r = c.bare[set]();
                bare_ms.push_back(elapsed_ms(t0));
                if (!r.error.empty()) std::exit(1);
            }
        }
        if (i >= 20 && std::chrono::duration<double>(Clock::now() - start).count() > budget_s) break;
    }
    Outcome outcome{stats_of(command_ms), stats_of(bare_ms), first.rows, command_ms.size()};
    // Read queries: the reply must list what the SQL found (the week query counts meals and rows
    // together, so it is left out here).
    if (c.label != "get_timesheet" && c.label != "save_timesheet" &&
        json_array_length(reply->text) != static_cast<std::size_t>(first.rows)) {
        std::cerr << c.label << ": reply and bare SQL disagree on the row count\n";
        std::exit(1);
    }
    return outcome;
}

ipc::Request request(const std::string& command, const std::string& args_json) {
    return ipc::Request{command, ipc::Json::parse(args_json)};
}

std::string range_args(const std::string& from, const std::string& to) {
    return R"({"args":{"from":")" + from + R"(","to":")" + to + R"("}})";
}

// Month and year ranges near the end of the ten years, where the newest data lies.
struct Ranges {
    std::vector<std::pair<std::string, std::string>> months, years;
};

Ranges ranges_of(const FirmShape& shape) {
    Ranges r;
    const std::string last_day = date_after(shape.first_monday, shape.weeks * 7 - 1);
    const int last_year = std::stoi(last_day.substr(0, 4));
    for (int m = 1; m <= 11; ++m) {
        char from[32], to[32];
        std::snprintf(from, sizeof from, "%04d-%02d-01", last_year - 1, m);
        std::snprintf(to, sizeof to, "%04d-%02d-31", last_year - 1, m);
        r.months.emplace_back(from, to);
    }
    for (int y = last_year - 3; y < last_year; ++y) {
        r.years.emplace_back(std::to_string(y) + "-01-01", std::to_string(y) + "-12-31");
    }
    return r;
}

Case range_case(sqlite3* db, const std::string& command, std::string_view statement, const std::string& range,
                const std::vector<std::pair<std::string, std::string>>& ranges, bool interactive) {
    Case c{command, range, interactive, {}, {}};
    for (const auto& [from, to] : ranges) {
        c.requests.push_back(request(command, range_args(from, to)));
        c.bare.push_back([db, statement, from, to] { return bare_query(db, statement, {from, to}); });
    }
    return c;
}

std::vector<Case> build_cases(sqlite3* db, const FirmShape& shape) {
    std::vector<Case> cases;
    std::mt19937 random(42);
    auto employee = [&] { return 1 + static_cast<int>(random() % static_cast<unsigned>(shape.employees)); };
    auto recent_week = [&] { return shape.weeks - 1 - static_cast<int>(random() % 52); };

    Case load{"get_timesheet", "one week", true, {}, {}};
    Case save{"save_timesheet", "one week", true, {}, {}};
    for (int i = 0; i < 16; ++i) {
        const std::string emp = std::to_string(employee());
        const auto dates = week_dates(shape, recent_week());
        std::string list;
        for (const auto& d : dates) list += (list.empty() ? "\"" : ",\"") + d + "\"";
        load.requests.push_back(
            request("get_timesheet", R"({"args":{"employee_id":")" + emp + R"(","dates":[)" + list + "]}}"));
        load.bare.push_back([db, emp, dates] { return bare_get_week(db, emp, dates.front(), dates.back()); });

        const int save_emp = employee();
        const int week = recent_week();
        const std::string days = week_days_json(shape, save_emp, week);
        const std::string payload = R"({"payload":{"employee_id":")" + std::to_string(save_emp) +
                                    R"(","week":"2024-W01","days":)" + days + "}}";
        save.requests.push_back(request("save_timesheet", payload));
        timesheet::SaveTimesheetPayload parsed;
        (void)timesheet::save_timesheet_payload_from_json(ipc::Json::parse(payload)["payload"], parsed);
        save.bare.push_back([db, parsed] { return bare_save_week(db, parsed); });
    }
    cases.push_back(std::move(load));
    cases.push_back(std::move(save));

    const Ranges r = ranges_of(shape);
    cases.push_back(range_case(db, "list_entries", sql::list_entries, "one month", r.months, true));
    cases.push_back(range_case(db, "list_entries", sql::list_entries, "one year", r.years, false));
    cases.push_back(range_case(db, "list_meals", sql::list_meals, "one month", r.months, true));
    cases.push_back(range_case(db, "list_meals", sql::list_meals, "one year", r.years, false));
    cases.push_back(range_case(db, "report_project_costs", sql::project_costs, "one month", r.months, true));
    cases.push_back(range_case(db, "report_project_costs", sql::project_costs, "one year", r.years, false));
    cases.push_back(range_case(db, "report_payroll_overtime", sql::payroll_overtime, "one month", r.months, true));
    return cases;
}

std::string cpu_name() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    }
    return "unknown";
}

void print_machine(const std::string& db_path) {
    std::printf("machine: %s, %u hardware threads; SQLite %s; database %s (%.1f MiB)\n", cpu_name().c_str(),
                std::thread::hardware_concurrency(), sqlite3_libversion(), db_path.c_str(),
                static_cast<double>(std::filesystem::file_size(db_path)) / (1024.0 * 1024.0));
}

void print_table(const std::vector<Case>& cases, const std::vector<Outcome>& outcomes) {
    std::printf("\n| command | range | SQL rows | samples | command median ms | command p95 ms | bare median ms | "
                "bare p95 ms | ratio (median) | goal |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---|\n");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Outcome& o = outcomes[i];
        const double ratio = o.bare.median_ms > 0 ? o.command.median_ms / o.bare.median_ms : 0;
        std::string goal;
        if (cases[i].interactive) goal += o.command.median_ms < 16.0 ? "<16 ms ok" : "<16 ms MISSED";
        goal += goal.empty() ? "" : ", ";
        goal += ratio <= 1.5 ? "<=1.5x ok" : "<=1.5x MISSED";
        const std::string rows = cases[i].label == "save_timesheet" ? "-" : std::to_string(o.rows);
        std::printf("| %s | %s | %s | %zu | %.3f | %.3f | %.3f | %.3f | %.2f | %s |\n", cases[i].label.c_str(),
                    cases[i].range.c_str(), rows.c_str(), o.samples, o.command.median_ms,
                    o.command.p95_ms, o.bare.median_ms, o.bare.p95_ms, ratio, goal.c_str());
    }
    std::fflush(stdout);
}

std::vector<Outcome> run_all(ipc::CommandContext& context, std::vector<Case>& cases, std::size_t samples) {
    std::vector<Outcome> outcomes;
    for (Case& c : cases) {
        std::fprintf(stderr, "measuring %s (%s)...\n", c.label.c_str(), c.range.c_str());
        outcomes.push_back(measure(context, c, samples, 20.0));
    }
    return outcomes;
}

// Changes the fixed schema lacks, tried on the benchmark's own file only and undone afterwards.
struct Experiment {
    const char* name;
    const char* apply;
    const char* undo;
};

constexpr Experiment experiments[] = {
    {"indexes",
     "CREATE INDEX IF NOT EXISTS bench_ts_work_date ON timesheet_entries(work_date, employee_id, row_index);\n"
     "CREATE INDEX IF NOT EXISTS bench_meals_work_date ON timesheet_meals(work_date, employee_id);",
     "DROP INDEX IF EXISTS bench_ts_work_date; DROP INDEX IF EXISTS bench_meals_work_date;"},
    // Statistics let the planner skip-scan the existing (employee_id, work_date) indexes.
    {"analyze", "ANALYZE;", "DROP TABLE IF EXISTS sqlite_stat1;"},
};

void undo_experiments(db::Connection& conn) {
    for (const Experiment& e : experiments) (void)db::run_sql_batch(conn, e.undo);
}

int run(int argc, char** argv) {
    std::string db_path;
    std::size_t samples = 200;
    std::vector<const Experiment*> chosen;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--db") && i + 1 < argc) {
            db_path = argv[++i];
        } else if (!std::strcmp(argv[i], "--samples") && i + 1 < argc) {
            samples = std::max<std::size_t>(21, std::stoul(argv[++i]));
        } else if (!std::strcmp(argv[i], "--experiment") && i + 1 < argc) {
            const char* name = argv[++i];
            auto found = std::find_if(std::begin(experiments), std::end(experiments),
                                      [&](const Experiment& e) { return !std::strcmp(e.name, name); });
            if (found == std::end(experiments)) {
                std::cerr << "unknown experiment " << name << " (indexes, analyze)\n";
                return 2;
            }
            chosen.push_back(found);
        } else {
            std::cerr << "usage: hourloom-bench [--db FILE] [--samples N] [--experiment indexes|analyze]...\n";
            return 2;
        }
    }
    std::filesystem::path scratch;
    if (db_path.empty()) {
        scratch = std::filesystem::temp_directory_path() / ("hourloom-bench-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(scratch);
        db_path = (scratch / "bench.sqlite3").string();
    }

    const FirmShape shape;
    DbState state;
    {
        auto conn = db::open_db(db_path);
        if (!conn) {
            std::cerr << conn.error() << '\n';
            return 1;
        }
        state.conn = std::move(conn).value();
        if (auto s = db::ensure_timesheet_schema(state.conn); !s) {
            std::cerr << s.error() << '\n';
            return 1;
        }
        state.db_path = db_path;
    }
    if (!firm_is_filled(state.conn, shape)) {
        std::fprintf(stderr, "generating %d employees x %d weeks...\n", shape.employees, shape.weeks);
        const auto t0 = Clock::now();
        if (auto s = fill_firm(state.conn, shape); !s) {
            std::cerr << "generating failed: " << s.error() << '\n';
            return 1;
        }
        std::fprintf(stderr, "generated in %.1f s\n", elapsed_ms(t0) / 1000.0);
    }
    undo_experiments(state.conn);

    ipc::CommandContext context{&state, nullptr};
    sqlite3* db = state.conn.get();
    print_machine(db_path);
    std::printf("command = dispatch_command on the parsed request (arguments read, lock, body, JSON reply);\n"
                "bare = the same SQL through the SQLite C interface on the same connection (prepare, bind, step,\n"
                "read every column, no JSON). Fixed schema.\n");
    std::vector<Case> cases = build_cases(db, shape);
    print_table(cases, run_all(context, cases, samples));

    for (const Experiment* e : chosen) {
        std::printf("\nExperiment %s (benchmark file only, not the program's schema):\n%s\n", e->name, e->apply);
        if (auto status = db::run_sql_batch(state.conn, e->apply); !status) {
            std::cerr << status.error() << '\n';
            return 1;
        }
        std::vector<Case> again = build_cases(db, shape);
        print_table(again, run_all(context, again, samples));
        undo_experiments(state.conn);
    }

    if (!scratch.empty()) {
        state.conn = db::Connection();
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    return 0;
}

}  // namespace
}  // namespace hourloom::bench

int main(int argc, char** argv) { return hourloom::bench::run(argc, argv); }
