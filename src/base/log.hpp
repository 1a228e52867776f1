#pragma once
// The logging facade. The program installs no sink and keeps the maximum level at "off", so no
// record is formatted or written; tests may install a sink to see the records.
#include <functional>
#include <string>
#include <string_view>

namespace hourloom::log {

enum class Level { off = 0,
                   error = 1,
                   warn = 2,
                   info = 3 };

inline constexpr std::string_view target_lib = "hourloom_lib";
inline constexpr std::string_view target_api = "hourloom_lib::api";
inline constexpr std::string_view target_timesheet = "hourloom_lib::timesheet";

using Sink = std::function<void(Level, std::string_view target, const std::string& message)>;

// Installs a sink and the maximum level it admits (tests only).
void set_sink(Sink sink, Level max_level);
void reset();
bool enabled(Level level);
void write(Level level, std::string_view target, const std::string& message);

// Formats the message only when the level is admitted.
template <class MessageFn>
void record(Level level, std::string_view target, MessageFn&& message) {
    if (enabled(level)) write(level, target, message());
}

}  // namespace hourloom::log
