// The Windows platform layer on the real system interfaces: known folders, file replacement,
// temporary files, the installer start and the error texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/file_replace.hpp"
#include "platform/folders.hpp"
#include "platform/os_error.hpp"
#include "platform/temp_file.hpp"
#include "platform/windows/installer_start.hpp"
#include "test_support.hpp"

namespace hourloom::platform {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::ScratchHome;

// Reads in binary mode, so the bytes come back exactly as written, with no CRLF translation; a
// file that cannot be opened gives an empty string.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// fs::equivalent compares the folders as objects on disk rather than as spellings, so differences
// in case or separators between the resolved path and the scratch home do not fail the check.
TEST(WindowsKnownFolders, ResolveWhatTheUserShellFoldersName) {
    ScratchHome home;
    auto data = roaming_app_data_dir();
    ASSERT_TRUE(data.ok()) << data.error();
    EXPECT_TRUE(fs::equivalent(*data, home.home() / "data"));
    auto documents = documents_dir();
    ASSERT_TRUE(documents.ok()) << documents.error();
    EXPECT_TRUE(fs::equivalent(*documents, home.documents()));
}

// Only the Documents folder is missing here, so the app-data lookup must still succeed: one
// unresolved known folder does not spoil the other.
TEST(WindowsKnownFolders, MissingDocumentsFolderIsUnresolved) {
    ScratchHome home(/*with_documents=*/false);
    auto documents = documents_dir();
    ASSERT_FALSE(documents.ok());
    EXPECT_NE(documents.error().find("cannot resolve the Documents folder (HRESULT "), std::string::npos)
        << documents.error();
    EXPECT_TRUE(roaming_app_data_dir().ok());
}

// The old content is longer than the new one, so any leftover tail would show in the read-back; a
// count of exactly two entries shows that no temporary sibling file stays behind.
TEST(WindowsFileReplace, ReplacesTheWholeContentAndLeavesNoSibling) {
    ScratchDir dir;
    const fs::path file = dir / "settings.json";
    std::ofstream(file, std::ios::binary) << "old content that is longer than the new one";
    // The function answers a std::error_code, and an empty one, which converts to false, means
    // success.
    ASSERT_FALSE(replace_file_contents(file, "{\n  \"db_path\": \"C:\\\\x\"\n}"));
    EXPECT_EQ(slurp(file), "{\n  \"db_path\": \"C:\\\\x\"\n}");
    ASSERT_FALSE(replace_file_contents(dir / "fresh.json", "{}"));
    EXPECT_EQ(slurp(dir / "fresh.json"), "{}");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// The Win32 code comes through unchanged as the error value, and the missing parent folder is not
// created on the way.
TEST(WindowsFileReplace, MissingFolderAnswersTheSystemError) {
    ScratchDir dir;
    std::error_code error = replace_file_contents(dir / "no-such-folder" / "settings.json", "{}");
    ASSERT_TRUE(error);
    EXPECT_EQ(error.value(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
}

// A folder standing at the target name answers ERROR_ACCESS_DENIED and stays an empty folder; the
// NUL device path answers ERROR_NOT_SUPPORTED; a single entry left in the scratch folder shows
// that nothing was written beside them.
TEST(WindowsFileReplace, RefusesAFolderOrADeviceAndLeavesItAsItIs) {
    ScratchDir dir;
    const fs::path folder = dir / "settings.json";
    fs::create_directory(folder);
    EXPECT_EQ(replace_file_contents(folder, "{}").value(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(replace_file_contents("\\\\.\\NUL", "{}").value(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(WindowsErrorText, IsTheSystemMessageWithItsCode) {
    std::string text = os_error_text(std::error_code(ERROR_PATH_NOT_FOUND, std::system_category()));
    // Code 3 is ERROR_PATH_NOT_FOUND, and the text must end with that code in this suffix form.
    EXPECT_EQ(text.substr(text.size() - std::string(" (os error 3)").size()), " (os error 3)") << text;
    // The Windows message for code 3, not the C library's text for errno 3.
    EXPECT_EQ(text.find("No such process"), std::string::npos) << text;
    // The system message's trailing line break and any leading blank must not reach the text.
    EXPECT_NE(text.back(), '\n');
    EXPECT_NE(text.find(' '), 0u);
}

// Two calls with the same prefix and suffix must still give distinct paths, each named with that
// prefix, ending in .msi and lying directly in the temporary folder.
TEST(WindowsTempFile, NewFilesAndFoldersInTheTemporaryFolder) {
    auto first = create_temp_file("hourloom-update-", ".msi");
    auto second = create_temp_file("hourloom-update-", ".msi");
    ASSERT_TRUE(first.ok()) << first.error();
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_NE(first->path, second->path);
    const std::string name = first->path.filename().string();
    EXPECT_EQ(name.rfind("hourloom-update-", 0), 0u);
    EXPECT_EQ(first->path.extension(), ".msi");
    // Appending an empty component and then normalising gives both paths a trailing separator, so
    // a trailing backslash in temp_directory_path does not decide the comparison.
    EXPECT_EQ((first->path.parent_path() / "").lexically_normal(), (fs::temp_directory_path() / "").lexically_normal());
    ASSERT_GE(std::fputs("package bytes", first->stream), 0);
    // Both streams are closed before reading back, so the written bytes are flushed and the files
    // can be removed.
    std::fclose(first->stream);
    std::fclose(second->stream);
    EXPECT_EQ(slurp(first->path), "package bytes");
    fs::remove(first->path);
    fs::remove(second->path);

    auto folder = create_temp_folder("hourloom-signature-");
    ASSERT_TRUE(folder.ok()) << folder.error();
    EXPECT_TRUE(fs::is_directory(*folder));
    fs::remove(*folder);
}

TEST(WindowsInstallerStart, QuotesEachArgumentAsCommandLineToArgvSplitsIt) {
    struct Case {
        std::wstring argument, quoted;
    };
    for (const Case& c : {Case{L"C:\\Temp\\a.msi", L"\"C:\\Temp\\a.msi\""},
                          Case{L"C:\\Program Files\\x y.msi", L"\"C:\\Program Files\\x y.msi\""},
                          Case{L"C:\\dir\\", L"\"C:\\dir\\\\\""},
                          Case{L"say \"hi\"", L"\"say \\\"hi\\\"\""},
                          Case{L"a\\\"b", L"\"a\\\\\\\"b\""}}) {
        std::wstring quoted = windows::quote_argument(c.argument);
        EXPECT_EQ(quoted, c.quoted);
        int count = 0;
        std::wstring line = L"prog " + quoted;
        wchar_t** split = ::CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(split, nullptr);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(std::wstring(split[1]), c.argument);
        ::LocalFree(split);
    }
}

fs::path fake_msiexec() {
    wchar_t own[MAX_PATH];
    DWORD length = ::GetModuleFileNameW(nullptr, own, MAX_PATH);
    return fs::path(std::wstring(own, length)).parent_path() / FAKE_MSIEXEC_NAME;
}

// Both the folder and the package name contain blanks, so the record shows "/i" and the full path
// on a line of its own only if the path arrived as a single argument.
TEST(WindowsInstallerStart, StandInReceivesSlashIAndThePathWithBlanksAsOneArgument) {
    ScratchDir dir;
    const fs::path folder = dir / "Update Pakete";
    fs::create_directories(folder);
    const fs::path package = folder / "Hourloom latest.msi";
    std::ofstream(package) << "package";
    const fs::path record = dir / "arguments.txt";
    testing::ScopedEnv env("HOURLOOM_FAKE_MSIEXEC_RECORD", record.string());

    ASSERT_TRUE(windows::start_installer_program(fake_msiexec(), package).ok());
    // Not waited for by the start itself: the stand-in writes its record in its own time.
    for (int i = 0; i < 200 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(slurp(record), "/i\n" + package.string() + "\n");
}

// Code 2 is the system's file-not-found error; 13 is the length of the suffix " (os error 2)".
TEST(WindowsInstallerStart, MissingProgramAnswersTheFileSystemError) {
    ScratchDir dir;
    auto started = windows::start_installer_program(dir / "msiexec.exe", dir / "p.msi");
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().substr(started.error().size() - 13), " (os error 2)") << started.error();
}

}  // namespace
}  // namespace hourloom::platform
