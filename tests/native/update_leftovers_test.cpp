// The partial packages that downloads killed half-way left in the temporary folder are removed
// when the next download starts; nothing else there is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "app/app_update.hpp"
#include "test_support.hpp"

namespace hourloom::testing {
namespace {

std::vector<std::string> sorted_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(UpdateLeftovers, ADownloadRemovesThePartialPackagesOfKilledDownloadsOnly) {
    ScratchDir dir;
    const auto temp = dir / "Temp";
    std::filesystem::create_directories(temp);
#ifdef _WIN32
    ScopedEnv tmp("TMP", temp.string());
    ScopedEnv temp_env("TEMP", temp.string());
    // The random part of a package's name is a decimal number.
    const std::vector<std::string> stale = {"hourloom-update-1.msi", "hourloom-update-4294967295.msi"};
    std::vector<std::string> kept = {"hourloom-update-.msi", "hourloom-update-12345678901.msi",
                                     "hourloom-update-12a.msi", "hourloom-update-7.msi.part", "other-5.msi"};
    const std::string folder_name = "hourloom-update-8.msi", busy_name = "hourloom-update-9.msi";
#else
    ScopedEnv tmpdir("TMPDIR", temp.string());
    // The random part of a package's name is six ASCII letters and digits.
    const std::vector<std::string> stale = {"hourloom-update-AbC123.msi", "hourloom-update-zzzzzz.msi"};
    std::vector<std::string> kept = {"hourloom-update-AbC12.msi", "hourloom-update-AbC1234.msi",
                                     "hourloom-update-AbC12-.msi", "hourloom-update-AbC123.msi.part",
                                     "other-AbC123.msi"};
    const std::string folder_name = "hourloom-update-Folder.msi", busy_name = "hourloom-update-Busy12.msi";
#endif
    for (const auto& name : stale) write_file(temp / name, "partial");
    for (const auto& name : kept) write_file(temp / name, "not ours");
    std::filesystem::create_directory(temp / folder_name);
    // One still being downloaded by another running instance of the program.
    write_file(temp / busy_name, "partial");
#ifdef _WIN32
    HANDLE busy = ::CreateFileW((temp / busy_name).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(busy, INVALID_HANDLE_VALUE);
#else
    const int busy = ::open((temp / busy_name).c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);
    // A link of a package's name stays, and so does what it points at.
    write_file(dir / "elsewhere.msi", "kept");
    std::filesystem::create_symlink(dir / "elsewhere.msi", temp / "hourloom-update-Link12.msi");
    kept.push_back("hourloom-update-Link12.msi");
#endif
    kept.insert(kept.end(), {folder_name, busy_name});
    std::sort(kept.begin(), kept.end());

    // Nothing listens on port 1: the download fails at once, and its own file goes too.
    Status installed = app::install_update_msi("http://127.0.0.1:1/Hourloom-latest.msi");
#ifdef _WIN32
    ::CloseHandle(busy);
#else
    ::close(busy);
    EXPECT_EQ(read_file(dir / "elsewhere.msi"), "kept");
#endif
    ASSERT_FALSE(installed.ok());
    EXPECT_EQ(installed.error().rfind(app::update_text::download_failed, 0), 0u) << installed.error();
    EXPECT_EQ(sorted_names(temp), kept);
}

}  // namespace
}  // namespace hourloom::testing
