// Temporary files with mkstemps/mkdtemp in $TMPDIR (else /tmp).
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/os_error.hpp"
#include "platform/temp_file.hpp"

namespace hourloom::platform {
namespace {

Result<std::filesystem::path> temp_folder() {
    std::error_code ec;
    auto folder = std::filesystem::temp_directory_path(ec);
    if (ec) return make_error(os_error_text(ec));
    return folder;
}

std::vector<char> template_for(const std::filesystem::path& folder, std::string_view prefix,
                               std::string_view suffix) {
    std::string text = (folder / (std::string(prefix) + "XXXXXX" + std::string(suffix))).native();
    return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1);
}

}  // namespace

Result<TempFile> create_temp_file(std::string_view prefix, std::string_view suffix) {
    auto folder = temp_folder();
    if (!folder) return std::move(folder).take_error();
    auto name = template_for(*folder, prefix, suffix);
    int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return make_error(last_os_error_text());
    std::FILE* stream = ::fdopen(fd, "wb");
    if (stream == nullptr) {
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
    if (::mkdtemp(name.data()) == nullptr) return make_error(last_os_error_text());
    return std::filesystem::path(name.data());
}

}  // namespace hourloom::platform
