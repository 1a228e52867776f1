#pragma once
// Per-user folders of the platform.
#include <filesystem>

#include "base/result.hpp"

namespace hourloom::platform {

// Windows: FOLDERID_RoamingAppData. Linux: $XDG_DATA_HOME, else ~/.local/share.
Result<std::filesystem::path> roaming_app_data_dir();
// Windows: FOLDERID_Documents. Linux: XDG_DOCUMENTS_DIR of ~/.config/user-dirs.dirs, else unresolved.
Result<std::filesystem::path> documents_dir();

}  // namespace hourloom::platform
