#pragma once
// New files and folders in the user's temporary folder, created so that no other file is reused.
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "base/result.hpp"

namespace hourloom::platform {

// A file that did not exist before, open for binary writing (readable by its owner only on Linux).
struct TempFile {
    std::filesystem::path path;
    std::FILE* stream = nullptr;
};

// The user's temporary folder; the error is the file-system error text.
Result<std::filesystem::path> temp_folder();

// "{prefix}{random}{suffix}" in the temporary folder; the error is the file-system error text.
// On Linux the file is locked (lock_while_writing) until its stream is closed.
Result<TempFile> create_temp_file(std::string_view prefix, std::string_view suffix);

// Removes the files that create_temp_file(prefix, suffix) made in an earlier run and that were
// never removed (the process was killed meanwhile), by the rules of remove_stale_files.
void remove_stale_temp_files(std::string_view prefix, std::string_view suffix);

// A new, private folder "{prefix}{random}" in the temporary folder.
Result<std::filesystem::path> create_temp_folder(std::string_view prefix);

}  // namespace hourloom::platform
