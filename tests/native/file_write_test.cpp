// Writing a whole file for the page's save: regular or new files only, and never a blocking open.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include "bridge/file_write.hpp"
#include "platform/os_error.hpp"
#include "test_support.hpp"

namespace hourloom::testing {
namespace {

// Passes the string's bytes unchanged as a span of uint8_t. An empty string gives an empty span.
Status write_text(const std::filesystem::path& file, const std::string& text) {
    return bridge::write_whole_file(file.string(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The second, shorter write must leave nothing of the 22-character first content, so a write
// replaces the file rather than overwriting its start. A write into a missing folder reports the
// errno text with "(os error 2)".
TEST(FileWrite, CreatesOrReplacesTheWholeContent) {
    ScratchDir dir;
    const auto file = dir / "report.csv";
    ASSERT_TRUE(write_text(file, "a longer first content"));
    ASSERT_TRUE(write_text(file, "kurz"));
    EXPECT_EQ(read_file(file), "kurz");
    ASSERT_TRUE(write_text(file, ""));
    EXPECT_EQ(read_file(file), "");
    EXPECT_EQ(write_text(dir / "missing" / "x.csv", "x").error(), "No such file or directory (os error 2)");
}

#ifdef _WIN32
// The NUL device path is refused with the system's text for ERROR_NOT_SUPPORTED.
TEST(FileWrite, RefusesADevice) {
    EXPECT_EQ(write_text("\\\\.\\NUL", "x").error(),
              platform::os_error_text(std::error_code(ERROR_NOT_SUPPORTED, std::system_category())));
}
#else
// The link is followed: the target's content is replaced while the link itself stays a symlink.
TEST(FileWrite, WritesThroughALinkToARegularFile) {
    ScratchDir dir;
    write_file(dir / "real.csv", "old");
    std::filesystem::create_symlink(dir / "real.csv", dir / "link.csv");
    ASSERT_TRUE(write_text(dir / "link.csv", "neu"));
    EXPECT_EQ(read_file(dir / "real.csv"), "neu");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.csv"));
}

// A FIFO used to block the open until someone read it; with a reader waiting it got the bytes.
TEST(FileWrite, RefusesAFifoADeviceAndAFolderAtOnceAndLeavesThemAsTheyAre) {
    ScratchDir dir;
    const std::string no_file = "No such device or address (os error 6)";
    const auto fifo = dir / "export.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(write_text(fifo, "x").error(), no_file);

    // With the read end open non-blocking, a writer's open would no longer wait for a reader, yet
    // the write is still refused with error 6.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(write_text(fifo, "x").error(), no_file);
    char got = 0;
    // read returns 0 or -1 when the pipe is empty, so a value above 0 would mean bytes got
    // through.
    EXPECT_LE(::read(reader, &got, 1), 0);  // nothing reached the reader
    ::close(reader);
    // A link that points at the FIFO is refused the same way, and the FIFO stays in place.
    std::filesystem::create_symlink(fifo, dir / "link.csv");
    EXPECT_EQ(write_text(dir / "link.csv", "x").error(), no_file);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));

    const auto device = dir / "null";
    // Makes a character device with major 1, minor 3; if creation fails, the errno text is
    // printed.
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0) << std::strerror(errno);
    EXPECT_EQ(write_text(device, "x").error(), no_file);
    EXPECT_TRUE(std::filesystem::is_character_file(device));

    std::filesystem::create_directory(dir / "folder");
    // A folder gives error 21 instead, and nothing is created inside it.
    EXPECT_EQ(write_text(dir / "folder", "x").error(), "Is a directory (os error 21)");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}
#endif

}  // namespace
}  // namespace hourloom::testing
