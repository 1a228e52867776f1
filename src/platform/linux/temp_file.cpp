// Temporary files with mkstemps/mkdtemp in $TMPDIR (else /tmp).
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/linux/write_lock.hpp"
#include "platform/os_error.hpp"
#include "platform/stale_files.hpp"
#include "platform/temp_file.hpp"

namespace hourloom::platform {
namespace {

// mkstemps and mkdtemp need exactly six X characters at the end of the name part. The same count
// bounds the middle of the names that remove_stale_temp_files accepts.
constexpr std::size_t random_part = 6;  // the XXXXXX of mkstemps: ASCII letters and digits

// The Xs are replaced in place, so the template is a writable NUL-terminated buffer. For example,
// prefix "a-" and suffix ".msi" in /tmp give "/tmp/a-XXXXXX.msi" followed by the terminator.
std::vector<char> template_for(const std::filesystem::path& folder, std::string_view prefix,
                               std::string_view suffix) {
    std::string text = (folder / (std::string(prefix) + std::string(random_part, 'X') + std::string(suffix))).native();
    return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1);
}

}  // namespace

Result<TempFile> create_temp_file(std::string_view prefix, std::string_view suffix) {
    auto folder = temp_folder();
    if (!folder) return std::move(folder).take_error();
    auto name = template_for(*folder, prefix, suffix);
    // The suffix length tells mkstemps how many trailing characters follow the Xs.
    int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return make_error(last_os_error_text());
    // The lock is taken before anything is written, so a stale-file sweep by another instance
    // passes this file over while it is still open here.
    lock_while_writing(fd);
    std::FILE* stream = ::fdopen(fd, "wb");
    if (stream == nullptr) {
        // The error text is taken before close and unlink, which may change errno, and the empty
        // file is removed so that nothing is left behind.
        std::string error = last_os_error_text();
        ::close(fd);
        ::unlink(name.data());
        return make_error(error);
    }
    return TempFile{std::filesystem::path(name.data()), stream};
}

Result<std::filesystem::path> create_temp_folder(std::string_view prefix) {
    auto folder = temp_folder();
    if (!folder) return std::move(folder).take_error();
    auto name = template_for(*folder, prefix, "");
    // mkdtemp replaces the Xs in place, so `name` holds the folder actually made.
    if (::mkdtemp(name.data()) == nullptr) return make_error(last_os_error_text());
    return std::filesystem::path(name.data());
}

void remove_stale_temp_files(std::string_view prefix, std::string_view suffix) {
    auto folder = temp_folder();
    if (!folder) return;
    // Only names made of the prefix, then exactly random_part letters or digits, then the suffix
    // are candidates.
    remove_stale_files(*folder, {std::string(prefix), std::string(suffix), random_part, random_part, true});
}

}  // namespace hourloom::platform
