/*
 * Starts one POSIX thread with the requested stack size, runs the given function on it and blocks
 * until it returns. It reports only failures to prepare or start the thread.
 */
#include "shell/config_thread.hpp"

#include <pthread.h>

#include "platform/os_error.hpp"

namespace hourloom::shell {

Status run_on_thread(std::size_t stack_size, const std::function<void()>& work) {
    pthread_attr_t attributes;
    if (int code = pthread_attr_init(&attributes); code != 0) {
        return make_error(platform::os_error_text(std::error_code(code, std::generic_category())));
    }
    // If the stack size is refused, no thread is created and that error code is reported below.
    int code = pthread_attr_setstacksize(&attributes, stack_size);
    pthread_t thread{};
    if (code == 0) {
        code = pthread_create(
            &thread, &attributes,
            [](void* data) -> void* {
                (*static_cast<const std::function<void()>*>(data))();
                return nullptr;
            },
            const_cast<std::function<void()>*>(&work));
    }
    pthread_attr_destroy(&attributes);
    if (code != 0) return make_error(platform::os_error_text(std::error_code(code, std::generic_category())));
    // Joining before returning keeps `work`, which is passed by reference, alive for the whole
    // run.
    pthread_join(thread, nullptr);
    return {};
}

}  // namespace hourloom::shell
