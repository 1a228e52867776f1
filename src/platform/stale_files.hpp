#pragma once
// Files that a process of the program left behind when it was killed while writing them: its
// temporary settings files and partial update downloads, found by their exact name form.
#include <cstddef>
#include <filesystem>

namespace hourloom::platform {

// `head`, then `min_middle` to `max_middle` digits (or ASCII letters and digits), then `tail`,
// in the platform's own name characters.
struct OwnFileName {
    using Text = std::filesystem::path::string_type;
    Text head, tail;
    std::size_t min_middle = 1, max_middle = 1;
    bool letters = false;

    bool matches(const Text& name) const;
};

// Removes the files in `folder` whose names match `form`: regular files only (never through a
// link, never a folder), on Linux only the user's own, and none that a process is still
// writing (Linux: locked with lock_while_writing; Windows: open without delete sharing).
// Failures are ignored: a file that stays is tried again next time.
void remove_stale_files(const std::filesystem::path& folder, const OwnFileName& form);

}  // namespace hourloom::platform
