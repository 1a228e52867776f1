// Windows known folders (built only on Windows).
#ifdef _WIN32
// windows.h first: the other Windows headers build on its types.
#include <windows.h>

#include <shlobj.h>

#include <string>

#include "platform/folders.hpp"

namespace hourloom::platform {
namespace {

Result<std::filesystem::path> known_folder(REFKNOWNFOLDERID id, const char* name) {
    PWSTR raw = nullptr;
    HRESULT hr = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw);
    if (FAILED(hr)) {
        if (raw) CoTaskMemFree(raw);
        return make_error(std::string("cannot resolve the ") + name + " folder (HRESULT " +
                          std::to_string(static_cast<long>(hr)) + ")");
    }
    std::filesystem::path folder(raw);
    CoTaskMemFree(raw);
    return folder;
}

}  // namespace

Result<std::filesystem::path> roaming_app_data_dir() {
    return known_folder(FOLDERID_RoamingAppData, "roaming application data");
}

Result<std::filesystem::path> documents_dir() { return known_folder(FOLDERID_Documents, "Documents"); }

}  // namespace hourloom::platform
#endif
