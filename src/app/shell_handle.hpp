#pragma once
// What command bodies may ask of the application shell: its folders and its package version.
#include <filesystem>
#include <string>

#include "base/result.hpp"

namespace hourloom::app {

class ShellHandle {
public:
    // The roaming application data folder joined with the bundle identifier.
    Result<std::filesystem::path> app_data_dir() const;
    // The Documents folder, or an error when it cannot be resolved.
    Result<std::filesystem::path> document_dir() const;
    std::string package_version() const;
};

}  // namespace hourloom::app
