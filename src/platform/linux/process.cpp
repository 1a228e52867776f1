// The installer start on Linux: "msiexec" found on PATH, the package path as one argument.
#include "platform/process.hpp"
#include "platform/linux/spawn.hpp"

namespace hourloom::platform {

Status start_installer(const std::filesystem::path& package) {
    return linux_spawn::start_detached("msiexec", {"/i", package.native()});
}

}  // namespace hourloom::platform
