#pragma once
// Start-up: assembles the shell and hands control to the window event loop.

namespace hourloom::shell {

// Does not return: the process ends when the window closes (or on a fatal error).
[[noreturn]] void run();

}  // namespace hourloom::shell
