/*
 * Starts the program. It sets the log filter variable, then registers the opener (with its link
 * script), dialog and fs extensions on a Builder, together with the setup hook and the command
 * dispatcher. The desktop is built from an AppContext that is made on a thread with its own stack,
 * and then the event loop runs. Every failure along the way ends the process through fatal.
 */
#include "shell/run.hpp"

#include <cstdlib>
#include <optional>

#include "app/dispatcher.hpp"
#include "app/setup.hpp"
#include "shell/config_thread.hpp"
#include "shell/desktop.hpp"
#include "shell/extensions.hpp"
#include "shell/parts.hpp"

namespace hourloom::shell {
namespace {

// The filter a log sink would read: info for everything, only errors from the window layer. The
// program installs no sink, so nothing reads it.
constexpr const char* log_filter_variable = "HOURLOOM_LOG";
constexpr const char* log_filter = "info,hourloom_shell::window=error";

// An error from app::setup_hook is passed back unchanged; on success the new state is handed to
// the desktop to manage.
Status setup(Desktop& desktop) {
    auto state = app::setup_hook(desktop.handle());
    if (!state) return std::move(state).take_error();
    desktop.manage(std::move(state).value());
    return {};
}

AppContext build_context_on_its_thread() {
    std::optional<Result<AppContext>> built;
    // The lambda fills built by reference, so a thread that could not start and a build that
    // failed are reported apart.
    auto started = run_on_thread(config_thread_stack, [&] { built.emplace(build_app_context()); });
    if (!started) fatal("unable to create thread with 8MiB stack: " + started.error());
    // An empty built means the lambda left no result, and that case is reported as "no result".
    if (!built || !*built) {
        fatal("the generated configuration failed while it was being created: " +
              (built ? built->error() : std::string("no result")));
    }
    return std::move(*built).value();
}

}  // namespace

void run() {
    // Overwrite is 1, so any value already set in the environment is replaced.
    if (setenv(log_filter_variable, log_filter, /*overwrite=*/1) != 0) {
        fatal(std::string("failed to set ") + log_filter_variable);
    }
    Builder builder;
    builder.extension(opener_extension({.open_links = true}))
        .extension(dialog_extension())
        .extension(fs_extension())
        .setup(setup)
        .command_handler(&app::dispatch_command);

    auto desktop = builder.build(build_context_on_its_thread());
    if (!desktop) fatal("error while running the application: " + desktop.error());
    // The run events are ignored.
    desktop.value()->run([](Desktop&, RunEvent) {});
}

}  // namespace hourloom::shell
