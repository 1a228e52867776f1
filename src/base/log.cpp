/*
 * Keeps one process-wide sink and maximum level, which record checks before formatting a message.
 */
#include "base/log.hpp"

namespace hourloom::log {
namespace {
Level max_level = Level::off;
Sink sink;
}  // namespace

void set_sink(Sink new_sink, Level level) {
    sink = std::move(new_sink);
    max_level = level;
}

void reset() {
    sink = nullptr;
    max_level = Level::off;
}

// With a maximum of warn, error and warn pass and info does not; off never passes.
bool enabled(Level level) { return level != Level::off && level <= max_level; }

void write(Level level, std::string_view target, const std::string& message) {
    if (sink) sink(level, target, message);
}

}  // namespace hourloom::log
