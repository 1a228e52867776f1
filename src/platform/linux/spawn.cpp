/*
 * Programs are started with posix_spawn. run_quietly and run_logged share one path: it puts
 * standard input on /dev/null and standard output and error on a chosen file, then waits for the
 * child. start_detached searches PATH and returns at once. Both build a null-terminated argument
 * vector whose entries point into the caller's strings, so those strings must outlive the spawn
 * call.
 */
#include "platform/linux/spawn.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os_error.hpp"

namespace hourloom::platform::linux_spawn {
namespace {

// argv[0] is the program text itself, and the const_cast only fits the char* type that posix_spawn
// takes. For example, "/usr/bin/x" with {"a"} gives {"/usr/bin/x", "a", nullptr}.
std::vector<char*> argv_of(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// posix_spawn returns its error number rather than setting errno, so the returned code is turned
// into text directly.
std::string spawn_error(int code) { return os_error_text(std::error_code(code, std::generic_category())); }

Result<int> run_with_output(const std::string& program, const std::vector<std::string>& arguments,
                            const char* output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file actions run in the listed order: descriptor 0 reads /dev/null, 1 opens the output
    // file, and only after that is 2 made a copy of 1.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    auto argv = argv_of(program, arguments);
    pid_t child = 0;
    // posix_spawn does not search PATH, so `program` must be a path; the child inherits this
    // process's environment.
    int code = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (code != 0) return make_error(spawn_error(code));

    int status = 0;
    // The wait is retried when a signal interrupts it; any other failure returns errno's text.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return make_error(last_os_error_text());
    }
    // A child ended by a signal has no exit status, so -1 is returned for it; exit(3) gives 3.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

Result<int> run_quietly(const std::string& program, const std::vector<std::string>& arguments) {
    return run_with_output(program, arguments, "/dev/null");
}

Result<int> run_logged(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& log) {
    return run_with_output(program, arguments, log.c_str());
}

Status start_detached(const std::string& program, const std::vector<std::string>& arguments) {
    auto argv = argv_of(program, arguments);
    pid_t child = 0;
    // No file actions are given, so every descriptor without close-on-exec is passed to the child,
    // and the child is not waited for here.
    int code = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (code != 0) return make_error(spawn_error(code));
    return {};
}

}  // namespace hourloom::platform::linux_spawn
