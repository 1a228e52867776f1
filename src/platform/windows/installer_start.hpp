#pragma once
// The Windows installer start, with the program to start named (tests start a stand-in).
#include <filesystem>
#include <string>

#include "base/result.hpp"

namespace hourloom::platform::windows {

// One argument as CommandLineToArgvW and the C runtime split command lines: quoted, inner
// quotes escaped, backslashes doubled where they precede a quote.
std::wstring quote_argument(const std::wstring& argument);

// Starts `program` with "/i" and the package as one argument, not waited for; standard handles
// and the working folder are inherited. The error is the file-system error text of the start.
Status start_installer_program(const std::filesystem::path& program, const std::filesystem::path& package);

}  // namespace hourloom::platform::windows
