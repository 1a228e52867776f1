/*
 * Answers the shell's questions about folders and version from platform folder lookups and the
 * compiled-in identity.
 */
#include "app/shell_handle.hpp"

#include "base/identity.hpp"
#include "platform/folders.hpp"

namespace hourloom::app {

Result<std::filesystem::path> ShellHandle::app_data_dir() const {
    auto roaming = platform::roaming_app_data_dir();
    // The platform's error is passed on unchanged.
    if (!roaming) return roaming;
    return *roaming / std::string(identity::bundle_identifier);
}

Result<std::filesystem::path> ShellHandle::document_dir() const { return platform::documents_dir(); }

std::string ShellHandle::package_version() const { return std::string(identity::version); }

}  // namespace hourloom::app
