#pragma once
// Runs one function on a thread of its own with a stack of a given size, and waits for it.
#include <cstddef>
#include <functional>

#include "base/result.hpp"

namespace hourloom::shell {

inline constexpr std::size_t config_thread_stack = std::size_t{8} * 1024 * 1024;  // 8 MiB

// An error (the system's text) only when the thread cannot be started.
Status run_on_thread(std::size_t stack_size, const std::function<void()>& work);

}  // namespace hourloom::shell
