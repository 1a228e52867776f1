// hourloom-bench: latency of the timesheet and report commands on a realistic database, beside
// the same SQL run bare through the SQLite C interface on the same connection.
//
//   hourloom-bench [--years 1|3|10]... [--dir DIR] [--samples N] [--ipc PATH] [--analyze] [--only TEXT]
//
// One table per file size (10 years when no --years is given), then how the medians grow from
// the smallest file to the larger ones. Without --dir the files are generated in a temporary
// folder and removed afterwards; with --dir files of the right shape are reused.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/dispatcher.hpp"
#include "bare_sql.hpp"
#include "bench_data.hpp"
#include "db/db_state.hpp"
#include "db/schema.hpp"
#include "startup.hpp"
#include "timesheet/timesheet_sql.hpp"

namespace hourloom::bench {
namespace {

namespace sql = timesheet::sql;
using Clock = std::chrono::steady_clock;

struct Stats {
    double median_ms = 0;
    double p95_ms = 0;
};

// The median averages the two middle samples when the count is even. p95 is the nearest rank,
// ceil(0.95 n), with the 0.999999 rounding any fraction up. With 200 samples that is rank 190, and
// with 21 samples rank 20.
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

// One measured case: the program's side (the command as the dispatcher runs it, or a start-up
// step) and its yardstick (the same SQL run bare, or the least work the step can cost).
struct Case {
    std::string label;
    std::string range;
    double goal_median_ms = 0;  // 0: no absolute goal
    double goal_ratio = 1.5;    // program side over yardstick, medians
    bool check_rows = false;    // the reply must list as many rows as the bare SQL found
    // Argument sets rotated through; pair i of the two sides uses set i % size.
    std::vector<std::function<std::optional<std::string>()>> program;
    std::vector<std::function<BareResult()>> yardstick;
};

struct Outcome {
    Stats program;
    Stats yardstick;
    std::int64_t rows = 0;  // yardstick rows of the first argument set
    std::size_t samples = 0;
};

double elapsed_ms(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Anything that is not a JSON array counts as length 0.
std::size_t json_array_length(const std::string& json) {
    auto parsed = ipc::Json::parse(json, nullptr, false);
    return parsed.is_array() ? parsed.size() : 0;
}

[[noreturn]] void fail(const std::string& what) {
    std::cerr << what << '\n';
    std::exit(1);
}

// A program side that times itself (start-up steps): the reply text is its time in ms.
bool self_timed(const Case& c) { return c.label.rfind("start-up", 0) == 0; }

// Runs each side once to warm up and to check that it works. For row-checked cases, the reply's
// array length must match the bare row count. Sample pairs are then taken up to max_samples; the
// loop stops early only after at least 21 pairs once budget_s has passed. Self-timed cases record
// the time each side reports rather than the wall time around the call, and the yardstick reports
// its time in checksum.
Outcome measure(Case& c, std::size_t max_samples, double budget_s) {
    // Warm-up, and a check that both sides do the work they claim.
    auto reply = c.program[0]();
    if (!reply) fail(c.label + " (" + c.range + "): the program side failed");
    BareResult first = c.yardstick[0]();
    if (!first.error.empty()) fail(c.label + " (" + c.range + "): the yardstick failed: " + first.error);
    if (c.check_rows && json_array_length(*reply) != static_cast<std::size_t>(first.rows)) {
        fail(c.label + " (" + c.range + "): reply and bare SQL disagree on the row count");
    }

    std::vector<double> program_ms, yardstick_ms;
    const auto start = Clock::now();
    for (std::size_t i = 0; i < max_samples; ++i) {
        const std::size_t set = i % c.program.size();
        // Alternate which side goes first so that neither always finds the other's warm cache.
        for (int side = 0; side < 2; ++side) {
            // Even i runs the program side first, odd i runs the yardstick first.
            const bool program_side = (side == 0) == (i % 2 == 0);
            const auto t0 = Clock::now();
            if (program_side) {
                auto r = c.program[set]();
                const double ms = elapsed_ms(t0);
                if (!r) fail(c.label + ": the program side failed");
                program_ms.push_back(self_timed(c) ? std::stod(*r) : ms);
            } else {
                BareResult r = c.yardstick[set]();
                const double ms = elapsed_ms(t0);
                if (!r.error.empty()) fail(c.label + ": the yardstick failed: " + r.error);
                yardstick_ms.push_back(self_timed(c) ? r.checksum : ms);
            }
        }
        if (i >= 20 && std::chrono::duration<double>(Clock::now() - start).count() > budget_s) break;
    }
    return {stats_of(program_ms), stats_of(yardstick_ms), first.rows, program_ms.size()};
}

ipc::Request request(const std::string& command, const std::string& args_json) {
    return ipc::Request{command, ipc::Json::parse(args_json)};
}

// The command through the dispatcher: arguments read, lock, body, JSON reply.
std::function<std::optional<std::string>()> dispatched(ipc::CommandContext& context, ipc::Request req) {
    // Captures the context by reference, so the context must outlive the Case. A missing command
    // or a reply that is not ok is printed to stderr and gives nullopt.
    return [&context, req = std::move(req)]() -> std::optional<std::string> {
        auto r = app::dispatch_command(context, req);
        if (!r || !r->ok) {
            std::cerr << req.command << ": " << (r ? r->text : "not found") << '\n';
            return std::nullopt;
        }
        return std::move(r->text);
    };
}

std::string range_args(const std::string& from, const std::string& to) {
    return R"({"args":{"from":")" + from + R"(","to":")" + to + R"("}})";
}

// Month and year ranges near the end of the file, where the newest data lies.
struct Ranges {
    std::vector<std::pair<std::string, std::string>> months, years;
};

// Months are January to November of the year before the last date's year, each ending on the 31st
// whatever its length. Years are up to three whole years before the last year, never reaching back
// before the first year. For the 1-year file, 363 days after the first Monday falls just into the
// next calendar year, so the months and the single year range both come from the first year.
Ranges ranges_of(const FirmShape& shape) {
    Ranges r;
    const std::string last_day = date_after(shape.first_monday, shape.weeks * 7 - 1);
    const int last_year = std::stoi(last_day.substr(0, 4));
    const int first_year = std::stoi(shape.first_monday.substr(0, 4));
    for (int m = 1; m <= 11; ++m) {
        char from[32], to[32];
        std::snprintf(from, sizeof from, "%04d-%02d-01", last_year - 1, m);
        std::snprintf(to, sizeof to, "%04d-%02d-31", last_year - 1, m);
        r.months.emplace_back(from, to);
    }
    for (int y = std::max(first_year, last_year - 3); y < last_year; ++y) {
        r.years.emplace_back(std::to_string(y) + "-01-01", std::to_string(y) + "-12-31");
    }
    return r;
}

// Each range pair gives one dispatched request with from and to, and one bare query that binds
// only ?1 and ?2, matched by index. check_rows is on, so both sides must agree on the row count.
Case range_case(ipc::CommandContext& context, sqlite3* db, const std::string& command, std::string_view statement,
                const std::string& range, const std::vector<std::pair<std::string, std::string>>& ranges,
                double goal_median_ms, double goal_ratio) {
    Case c{command, range, goal_median_ms, goal_ratio, true, {}, {}};
    for (const auto& range_pair : ranges) {
        const std::string& from = range_pair.first;
        const std::string& to = range_pair.second;
        c.program.push_back(dispatched(context, request(command, range_args(from, to))));
        // Copied by name: clang 14 cannot capture structured bindings.
        c.yardstick.push_back([db, statement, from, to] { return bare_query(db, statement, {from, to}); });
    }
    return c;
}

// What every case needs besides the connection.
struct Setting {
    std::string db_path;
    std::string empty_db_path;             // same schema, no rows: the start-up floor
    std::optional<CommandHostStart> host;  // on the measured file
    std::optional<CommandHostStart> empty_host;
    std::shared_ptr<SaveFloor> save_floor;
};

// Cases are built in a fixed order. The generator seeded with 42 picks the same employees and
// weeks on every run. Start-up yardsticks time the same step on the empty file and pass that time
// through checksum. The host case exists only when a host was found. The host lambdas capture
// setting by reference, so setting must outlive the cases.
std::vector<Case> build_cases(ipc::CommandContext& context, sqlite3* db, const FirmShape& shape, Setting& setting) {
    std::vector<Case> cases;

    Case open{"start-up: open + schema routines", "whole file", 0, 1.5, false, {}, {}};
    open.program.push_back([path = setting.db_path]() -> std::optional<std::string> {
        std::string error;
        const double ms = time_open_and_migrate(path, error);
        // The comma operator prints the error and returns nullopt in one statement.
        if (ms < 0) return std::cerr << error << '\n', std::nullopt;
        return std::to_string(ms);
    });
    open.yardstick.push_back([path = setting.empty_db_path] {
        BareResult r;
        r.checksum = time_open_and_migrate(path, r.error);
        return r;
    });
    cases.push_back(std::move(open));

    if (setting.host) {
        Case host{"start-up: hourloom-ipc to first reply", "whole file", 0, 1.5, false, {}, {}};
        host.program.push_back([&setting]() -> std::optional<std::string> {
            std::string error;
            const double ms = setting.host->time_first_reply(error);
            if (ms < 0) return std::cerr << error << '\n', std::nullopt;
            return std::to_string(ms);
        });
        host.yardstick.push_back([&setting] {
            BareResult r;
            r.checksum = setting.empty_host->time_first_reply(r.error);
            return r;
        });
        cases.push_back(std::move(host));
    }

    std::mt19937 random(42);
    auto employee = [&] { return 1 + static_cast<int>(random() % static_cast<unsigned>(shape.employees)); };
    // Picks a week among the last 52 weeks of the file.
    auto recent_week = [&] { return shape.weeks - 1 - static_cast<int>(random() % 52); };

    Case load{"get_timesheet", "one week", 16, 1.5, false, {}, {}};
    Case save{"save_timesheet", "one week", 16, 1.5, false, {}, {}};
    // Sixteen argument sets per case; load and save draw their employees and weeks independently
    // of each other.
    for (int i = 0; i < 16; ++i) {
        const std::string emp = std::to_string(employee());
        const auto dates = week_dates(shape, recent_week());
        std::string list;
        for (const auto& d : dates) {
            list += list.empty() ? "\"" : ",\"";
            list += d;
            list += '"';
        }
        std::string args = R"({"args":{"employee_id":")";
        args += emp;
        args += R"(","dates":[)";
        args += list;
        args += "]}}";
        load.program.push_back(dispatched(context, request("get_timesheet", args)));
        load.yardstick.push_back([db, emp, dates] { return bare_get_week(db, emp, dates.front(), dates.back()); });

        const int save_emp = employee();
        const int week = recent_week();
        const std::string days = week_days_json(shape, save_emp, week);
        // The week field is the same fixed text for every set; the saved dates come from days.
        const std::string payload = R"({"payload":{"employee_id":")" + std::to_string(save_emp) +
                                    R"(","week":"2024-W01","days":)" + days + "}}";
        save.program.push_back(dispatched(context, request("save_timesheet", payload)));
        // The same payload is parsed once here, outside the timing, for the floor; the parse
        // result itself is ignored.
        timesheet::SaveTimesheetPayload parsed;
        (void)timesheet::save_timesheet_payload_from_json(ipc::Json::parse(payload)["payload"], parsed);
        // The shared_ptr keeps the floor alive in every copy of the lambda, and the floor's
        // statements belong to the measured connection.
        save.yardstick.push_back([floor = setting.save_floor, parsed] { return floor->save(parsed); });
    }
    cases.push_back(std::move(load));
    cases.push_back(std::move(save));

    const Ranges r = ranges_of(shape);
    cases.push_back(range_case(context, db, "list_entries", sql::list_entries, "one month", r.months, 8, 1.5));
    cases.push_back(range_case(context, db, "list_entries", sql::list_entries, "one year", r.years, 0, 1.3));
    cases.push_back(range_case(context, db, "list_meals", sql::list_meals, "one month", r.months, 8, 1.5));
    cases.push_back(range_case(context, db, "list_meals", sql::list_meals, "one year", r.years, 0, 1.3));
    // The filters ?3 and ?4 stay unbound, that is NULL: the whole report, as the command runs it.
    cases.push_back(
        range_case(context, db, "report_project_costs", sql::project_costs_filtered, "one month", r.months, 8, 1.5));
    cases.push_back(
        range_case(context, db, "report_project_costs", sql::project_costs_filtered, "one year", r.years, 0, 1.5));
    cases.push_back(
        range_case(context, db, "report_payroll_overtime", sql::payroll_overtime, "one month", r.months, 8, 1.5));
    return cases;
}

// Returns the first "model name" line of /proc/cpuinfo without its label and ": ", or "unknown"
// when no such line exists.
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

// The ratio is 0 when the yardstick median is not positive. The goal cell shows the absolute goal
// only when one is set, then the ratio goal, each marked ok or MISSED. n moves the second snprintf
// past the text the first one wrote.
void print_table(const std::vector<Case>& cases, const std::vector<Outcome>& outcomes) {
    std::printf(
        "\n| case | range | SQL rows | samples | median ms | p95 ms | bare/floor median ms | "
        "bare/floor p95 ms | ratio (median) | goal |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---|\n");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Outcome& o = outcomes[i];
        const double ratio = o.yardstick.median_ms > 0 ? o.program.median_ms / o.yardstick.median_ms : 0;
        char goal[96];
        int n = 0;
        if (c.goal_median_ms > 0) {
            n = std::snprintf(goal, sizeof goal, "<=%g ms %s, ", c.goal_median_ms,
                              o.program.median_ms <= c.goal_median_ms ? "ok" : "MISSED");
        }
        std::snprintf(goal + n, sizeof goal - static_cast<std::size_t>(n), "<=%gx %s", c.goal_ratio,
                      ratio <= c.goal_ratio ? "ok" : "MISSED");
        const std::string rows = c.check_rows ? std::to_string(o.rows) : "-";
        std::printf("| %s | %s | %s | %zu | %.3f | %.3f | %.3f | %.3f | %.2f | %s |\n", c.label.c_str(),
                    c.range.c_str(), rows.c_str(), o.samples, o.program.median_ms, o.program.p95_ms,
                    o.yardstick.median_ms, o.yardstick.p95_ms, ratio, goal);
    }
    std::fflush(stdout);
}

// Each case gets a 20-second budget for its samples after the warm-up.
std::vector<Outcome> run_all(std::vector<Case>& cases, std::size_t samples) {
    std::vector<Outcome> outcomes;
    for (Case& c : cases) {
        std::fprintf(stderr, "measuring %s (%s)...\n", c.label.c_str(), c.range.c_str());
        outcomes.push_back(measure(c, samples, 20.0));
    }
    return outcomes;
}

struct SizeRun {
    int years = 0;
    std::vector<Case> cases;
    std::vector<Outcome> outcomes;
};

// The larger files' medians over the smallest file's: what waiting grows with the history.
void print_growth(const std::vector<SizeRun>& runs) {
    if (runs.size() < 2) return;
    const SizeRun& base = runs.front();
    std::printf("\nGrowth with the history (median over the %d-year file's median, goal <= 1.5x):\n\n| case | range |",
                base.years);
    for (std::size_t r = 1; r < runs.size(); ++r) std::printf(" %d years |", runs[r].years);
    std::printf("\n|---|---|");
    for (std::size_t r = 1; r < runs.size(); ++r) std::printf("---:|");
    std::printf("\n");
    for (std::size_t i = 0; i < base.cases.size(); ++i) {
        std::printf("| %s | %s |", base.cases[i].label.c_str(), base.cases[i].range.c_str());
        for (std::size_t r = 1; r < runs.size(); ++r) {
            const double ratio = runs[r].outcomes[i].program.median_ms / base.outcomes[i].program.median_ms;
            std::printf(" %.2f%s |", ratio, ratio <= 1.5 ? "" : " MISSED");
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

// The command host beside this program in the build tree, unless named.
std::filesystem::path default_ipc() {
    // Resolves this binary through /proc/self/exe and looks for the host under tools/ beside its
    // parent directory. Returns an empty path on failure, which run_size treats as having no host.
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return self.parent_path().parent_path() / "tools" / "hourloom-ipc";
}

// Opens the file and applies the schema routine; used both for the measured file and for the empty
// floor file.
Result<db::Connection> open_migrated(const std::string& path) {
    auto conn = db::open_db(path);
    if (!conn) return conn;
    if (auto s = db::ensure_timesheet_schema(*conn); !s) return std::move(s).take_error();
    return conn;
}

// Each size has its own file under dir, and all sizes share one empty file. A reused file is
// filled only when its entry count differs from the shape. ANALYZE writes planner statistics;
// otherwise sqlite_stat1 is dropped so the planner runs without them. The result of that batch is
// ignored. Each host gets its own home folder, so the two settings files do not overwrite each
// other.
SizeRun run_size(int years, const std::filesystem::path& dir, const std::filesystem::path& ipc, std::size_t samples,
                 bool analyze, const std::string& only) {
    FirmShape shape;
    // 52 weeks per year, so 10 years are 520 weeks.
    shape.weeks = 52 * years;
    Setting setting;
    setting.db_path = (dir / ("bench-" + std::to_string(years) + "y.sqlite3")).string();
    setting.empty_db_path = (dir / "bench-empty.sqlite3").string();
    if (auto empty = open_migrated(setting.empty_db_path); !empty) fail(empty.error());

    db::DbState state;
    auto conn = open_migrated(setting.db_path);
    if (!conn) fail(conn.error());
    state.conn = std::move(conn).value();
    state.db_path = setting.db_path;
    if (!firm_is_filled(state.conn, shape)) {
        std::fprintf(stderr, "generating %d employees x %d weeks...\n", shape.employees, shape.weeks);
        const auto t0 = Clock::now();
        if (auto s = fill_firm(state.conn, shape); !s) fail("generating failed: " + s.error());
        std::fprintf(stderr, "generated in %.1f s\n", elapsed_ms(t0) / 1000.0);
    }
    (void)db::run_sql_batch(state.conn, analyze ? "ANALYZE;" : "DROP TABLE IF EXISTS sqlite_stat1;");

    if (!ipc.empty() && std::filesystem::exists(ipc)) {
        setting.host.emplace(ipc, dir / ("home-" + std::to_string(years) + "y"), setting.db_path);
        setting.empty_host.emplace(ipc, dir / "home-empty", setting.empty_db_path);
    } else {
        std::fprintf(stderr, "no command host at %s: its start-up case is left out\n", ipc.c_str());
    }
    setting.save_floor = std::make_shared<SaveFloor>(state.conn.get());

    ipc::CommandContext context{&state, nullptr};
    print_machine(setting.db_path);
    std::printf(
        "%d years, %d employees, %d projects%s.\n"
        "Commands: dispatch_command on the parsed request (arguments read, lock, body, JSON reply); bare = the\n"
        "same SQL through the SQLite C interface on the same connection (prepare, bind, step, read every\n"
        "column, no JSON). save_timesheet floor: the same rows and frozen values stored with statements\n"
        "prepared once and the rates looked up once per save. Start-up floor: the same on an empty file.\n",
        years, shape.employees, shape.projects, analyze ? ", after ANALYZE" : "");
    SizeRun run{years, build_cases(context, state.conn.get(), shape, setting), {}};
    // Keeps a case only if the text occurs in its label, a space and its range; an empty --only
    // keeps every case.
    std::erase_if(run.cases, [&](const Case& c) { return (c.label + " " + c.range).find(only) == std::string::npos; });
    run.outcomes = run_all(run.cases, samples);
    print_table(run.cases, run.outcomes);
    // The cases hold statements and the connection's address; drop the functions first.
    for (Case& c : run.cases) c.program.clear(), c.yardstick.clear();
    return run;
}

constexpr char usage[] =
    "usage: hourloom-bench [--years 1|3|10]... [--dir DIR] [--samples N] [--ipc PATH] [--analyze] [--only TEXT]\n"
    "  --only TEXT: only the cases whose name and range contain TEXT\n";

// --years may be given more than once. The sizes are sorted and duplicates removed, so the
// smallest file becomes the growth base. --samples below 21 is raised to 21, the minimum measure
// takes before its budget can stop it. atoi returns 0 for a non-number, which the years check
// rejects. A missing value or an unknown option prints the usage text and returns 2.
int run(int argc, char** argv) {
    std::vector<int> sizes;
    std::filesystem::path dir;
    std::filesystem::path ipc = default_ipc();
    std::size_t samples = 200;
    bool analyze = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (!std::strcmp(argv[i], "--years") && has_value) {
            const int years = std::atoi(argv[++i]);
            if (years != 1 && years != 3 && years != 10) {
                std::cerr << usage;
                return 2;
            }
            sizes.push_back(years);
        } else if (!std::strcmp(argv[i], "--dir") && has_value) {
            dir = argv[++i];
        } else if (!std::strcmp(argv[i], "--samples") && has_value) {
            samples = std::max<std::size_t>(21, std::stoul(argv[++i]));
        } else if (!std::strcmp(argv[i], "--ipc") && has_value) {
            ipc = argv[++i];
        } else if (!std::strcmp(argv[i], "--only") && has_value) {
            only = argv[++i];
        } else if (!std::strcmp(argv[i], "--analyze")) {
            analyze = true;
        } else {
            std::cerr << usage;
            return 2;
        }
    }
    if (sizes.empty()) sizes.push_back(10);
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());

    std::filesystem::path scratch;
    if (dir.empty()) {
        // Without --dir, a folder with a random number in its name is created in the temp
        // directory and removed at the end, ignoring any removal errors.
        scratch = std::filesystem::temp_directory_path() / ("hourloom-bench-" + std::to_string(std::random_device()()));
        dir = scratch;
    }
    std::filesystem::create_directories(dir);

    std::vector<SizeRun> runs;
    runs.reserve(sizes.size());
    for (int years : sizes) runs.push_back(run_size(years, dir, ipc, samples, analyze, only));
    print_growth(runs);

    if (!scratch.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    return 0;
}

}  // namespace
}  // namespace hourloom::bench

int main(int argc, char** argv) { return hourloom::bench::run(argc, argv); }
