// The compiled-in shell configuration and the checks that guard the extension operations: the
// grant, the opener's URL scope and the file extension's write scope.
#include <gtest/gtest.h>

#include <fstream>

#include "base/identity.hpp"
#include "bridge/bridge_request.hpp"
#include "bridge/file_write.hpp"
#include "bridge/shell_config.hpp"
#include "bridge/url_scope.hpp"
#include "bridge/write_scope.hpp"
#include "platform/regular_file.hpp"
#include "test_support.hpp"

namespace hourloom::bridge {
namespace {

// The page caller: window "main" with the flag that the binding test shows the grant requires.
const Caller main_page{"main", true};

// Throws with the loading error, so a broken embedded configuration fails every test that uses it.
Grant compiled_grant() {
    auto config = load_shell_config();
    if (!config) throw std::runtime_error(config.error());
    return config->grant;
}

TEST(ShellConfig, CompiledInIdentityWindowAndSecurity) {
    auto config = load_shell_config();
    ASSERT_TRUE(config.ok()) << config.error();
    EXPECT_EQ(config->identity.product_name, "Hourloom");
    EXPECT_EQ(config->identity.version, identity::version);
    EXPECT_EQ(config->identity.identifier, "com.user.hourloom");
    ASSERT_EQ(config->windows.size(), 1u);
    const WindowConfig& window = config->windows.front();
    EXPECT_EQ(window.label, "main");
    EXPECT_EQ(window.url, "index.html");
    EXPECT_EQ(window.title, "Hourloom");
    EXPECT_EQ(window.width, 1200);
    EXPECT_EQ(window.height, 800);
    EXPECT_TRUE(window.resizable);
    EXPECT_TRUE(window.decorations);
    EXPECT_TRUE(window.visible);
    // No content security policy is set.
    EXPECT_FALSE(config->content_security_policy.has_value());
    EXPECT_EQ(config->grant.windows, std::vector<std::string>{"main"});
    EXPECT_TRUE(config->grant.remote.empty());
    EXPECT_TRUE(config->grant.denied.empty());
}

// Each shell text is broken in one way; the expected text names the first problem found. Width as
// a string is the wrong type, and width 0 is not positive. After that, a valid shell paired with a
// grant lacking "remote" fails on the grant.
TEST(ShellConfig, MalformedConfigurationIsAnError) {
    const std::string grant(embedded_grant_json());
    struct Case {
        const char* shell;
        const char* error;
    } cases[] = {
        {"[]", "shell configuration: not a JSON object"},
        {R"({"version":"1","identifier":"x","windows":[]})", "shell configuration: missing \"productName\""},
        {R"({"productName":"H","version":"1","identifier":"x","windows":[]})", "shell configuration: no window"},
        {R"({"productName":"H","version":"1","identifier":"x","windows":[{"label":"main","url":"index.html","title":"H","width":"1200","height":800}]})",
         "shell configuration: \"width\" has the wrong type"},
        {R"({"productName":"H","version":"1","identifier":"x","windows":[{"label":"main","url":"index.html","title":"H","width":0,"height":800}]})",
         "shell configuration: window size is not positive"},
    };
    for (const Case& c : cases) {
        auto config = parse_shell_config(c.shell, grant);
        ASSERT_FALSE(config.ok()) << c.shell;
        EXPECT_EQ(config.error(), c.error);
    }
    auto bad_grant = parse_shell_config(embedded_shell_json(), R"({"local": true, "windows": ["main"]})");
    ASSERT_FALSE(bad_grant.ok());
    EXPECT_EQ(bad_grant.error(), "grant: \"remote\" is not a list");
}

// Operation names match exactly: a different case, a trailing blank, "|" alone and "dialog|" are
// all refused with the same text.
TEST(ShellGrant, ThePageMayCallTheGrantedOperationsOnly) {
    const Grant grant = compiled_grant();
    for (const char* granted : {"dialog|message", "dialog|ask", "dialog|confirm", "dialog|open", "dialog|save",
                                "fs|write_text_file", "opener|open_url", "opener|reveal"}) {
        EXPECT_TRUE(check_operation(grant, main_page, granted).ok()) << granted;
    }
    for (const char* refused : {"fs|read_text_file", "fs|read_file", "fs|write_file", "fs|remove", "fs|read_dir",
                                "shell|execute", "opener|open_path", "http|fetch", "dialog|Save", "dialog|save ",
                                "|", "dialog|"}) {
        auto status = check_operation(grant, main_page, refused);
        ASSERT_FALSE(status.ok()) << refused;
        EXPECT_EQ(status.error(), "operation " + std::string(refused) + " is not allowed");
    }
}

// Another window and a non-local main page are both refused. A grant listing a remote origin fails
// to parse at all.
TEST(ShellGrant, BoundToTheMainWindowAndTheLocalPage) {
    const Grant grant = compiled_grant();
    EXPECT_FALSE(check_operation(grant, Caller{"print", true}, "dialog|save").ok());
    EXPECT_FALSE(check_operation(grant, Caller{"main", false}, "dialog|save").ok());
    auto remote = parse_grant(R"({"windows": ["main"], "local": true, "remote": ["https://example.org"],
                                  "opener_url_scope": [], "allow": [], "deny": []})");
    ASSERT_FALSE(remote.ok());
    EXPECT_EQ(remote.error(), "grant: remote origins cannot be granted");
}

// An operation that is both allowed and denied is refused.
TEST(ShellGrant, ADeniedOperationIsRefusedEvenWhenAllowed) {
    auto grant = parse_grant(R"({"windows": ["main"], "local": true, "remote": [], "opener_url_scope": [],
                                 "allow": [{"operations": ["fs|write_text_file", "dialog|save"]}],
                                 "deny": ["fs|write_text_file"]})");
    ASSERT_TRUE(grant.ok()) << grant.error();
    EXPECT_TRUE(check_operation(*grant, main_page, "dialog|save").ok());
    EXPECT_FALSE(check_operation(*grant, main_page, "fs|write_text_file").ok());
}

// Even an empty grant and an unknown, non-local caller route these names, unknown and empty ones
// included, as program commands; none of them contains a '|'. Names with a '|' go through the
// grant.
TEST(ShellGrant, ProgramCommandsAreNotSubjectToTheGrant) {
    Grant nothing;  // grants no operation to no window
    for (const char* command : {"get_app_version", "save_timesheet", "no_such_command", ""}) {
        auto route = route_request(nothing, Caller{"elsewhere", false}, command);
        ASSERT_TRUE(route.ok()) << command;
        EXPECT_EQ(*route, Route::program_command);
    }
    auto refused = route_request(compiled_grant(), main_page, "fs|read_text_file");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "operation fs|read_text_file is not allowed");
    auto granted = route_request(compiled_grant(), main_page, "dialog|save");
    ASSERT_TRUE(granted.ok());
    EXPECT_EQ(*granted, Route::extension_operation);
}

// The scheme part matches regardless of case, and "mailto:" with nothing after it passes.
// "https:/x" and "http:x" lack the "//" the patterns need, and a leading blank or a missing colon
// fails too.
TEST(ShellOpenerScope, OnlyMailTelephoneAndWebAddresses) {
    const Grant grant = compiled_grant();
    EXPECT_EQ(grant.opener_url_scope, (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
    for (const char* allowed : {"mailto:support@hourloom.example", "mailto:", "tel:+49301234567", "http://example.org",
                                "https://example.org/downloads/?a=1#x", "HTTPS://EXAMPLE.ORG/", "Mailto:a@b.c"}) {
        EXPECT_TRUE(check_url_scope(grant.opener_url_scope, allowed).ok()) << allowed;
    }
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/", "https:/x",
                                "http:x", " https://example.org", "data:text/html,<b>x</b>", "smb://server/share",
                                "hourloom://localhost/index.html", "mailto", "", "x-mailto:a@b"}) {
        auto status = check_url_scope(grant.opener_url_scope, refused);
        ASSERT_FALSE(status.ok()) << refused;
        EXPECT_EQ(status.error(), "Not allowed to open url " + std::string(refused));
    }
}

// Percent-encoded text such as %0A is allowed, and "attach" as a value, in a longer key or in a
// web address passes. A mailto key of attach or attachment is refused in any case, when encoded as
// att%61ch, after ';' or '?', padded with %20, or with no value.
TEST(ShellOpenerScope, ControlCharactersAndMailAttachmentsAreRefused) {
    const Grant grant = compiled_grant();
    for (const char* allowed : {"mailto:a@b.c?subject=Frage&body=Zeile%0AZeile", "mailto:a@b.c?subject=attach",
                                "mailto:a@b.c?attachments_seen=1", "https://example.org/?attach=x",
                                "mailto:a@b.c?body=attach%3D%2Fetc%2Fpasswd", "https://example.org/caf\xC3\xA9"}) {
        EXPECT_TRUE(check_url_scope(grant.opener_url_scope, allowed).ok()) << allowed;
    }
    const std::string refused[] = {
        "https://example.org/\nX-Header: 1",
        "https://example.org/\r",
        "mailto:a@b.c\tx",
        "tel:+49\x7F",
        std::string("https://example.org/") + '\0' + "x",
        "https://example.org/\xC2\x85",
        "https://example.org/\x1B[0m",
        "mailto:a@b.c?attach=/etc/passwd",
        "mailto:a@b.c?subject=x&attachment=~/.ssh/id_rsa",
        "MAILTO:a@b.c?ATTACH=/x",
        "mailto:a@b.c?att%61ch=/x",
        "mailto:a@b.c?subject=x;attach=/x",
        "mailto:a@b.c?subject=x?attach=/x",
        "mailto:a@b.c?%20attach%20=/x",
        "mailto:?attach",
    };
    for (const std::string& url : refused) {
        auto status = check_url_scope(grant.opener_url_scope, url);
        ASSERT_FALSE(status.ok()) << url;
        EXPECT_EQ(status.error(), "Not allowed to open url " + url);
    }
}

// Every control character is refused wherever it stands, in each scheme of the scope: the C0
// range 0x00 to 0x1F, DEL and the C1 range U+0080 to U+009F (two bytes in UTF-8).
TEST(ShellOpenerScope, EveryControlCharacterIsRefused) {
    const Grant grant = compiled_grant();
    std::vector<std::string> controls;
    // 32 C0 bytes, then DEL, then 32 two-byte C1 sequences: 65 in all.
    for (int byte = 0x00; byte <= 0x1F; ++byte) controls.emplace_back(1, static_cast<char>(byte));
    controls.emplace_back("\x7F");
    // In UTF-8, U+0080 to U+009F is 0xC2 followed by 0x80 to 0x9F.
    for (int second = 0x80; second <= 0x9F; ++second) controls.push_back({'\xC2', static_cast<char>(second)});
    ASSERT_EQ(controls.size(), 65u);
    for (const std::string& control : controls) {
        // Places each control at a different position in each of the four schemes.
        for (const std::string& url : {"https://example.org/a" + control + "b", "http://example.org" + control,
                                       "mailto:a@b.c?subject=" + control, "tel:" + control + "+49"}) {
            auto status = check_url_scope(grant.opener_url_scope, url);
            ASSERT_FALSE(status.ok()) << ::testing::PrintToString(url);
            EXPECT_EQ(status.error(), "Not allowed to open url " + url);
        }
    }
    // The neighbours of the C1 range are ordinary characters: U+00A0 and U+00FF.
    for (const char* url : {"https://example.org/\xC2\xA0", "https://example.org/\xC3\xBF", "https://example.org/~"}) {
        EXPECT_TRUE(check_url_scope(grant.opener_url_scope, url).ok()) << url;
    }
}

// A tab around an attach header's name is white space to a mail program, percent-encoded or not.
TEST(ShellOpenerScope, AnAttachHeaderPaddedWithAnEncodedTabIsRefused) {
    const Grant grant = compiled_grant();
    for (const char* url : {"mailto:a@b.c?%09attach=/etc/passwd", "mailto:a@b.c?attach%09=/etc/passwd",
                            "mailto:a@b.c?subject=x&%09attachment%09=/x", "mailto:a@b.c?%20%09attach=/x"}) {
        auto status = check_url_scope(grant.opener_url_scope, url);
        ASSERT_FALSE(status.ok()) << url;
        EXPECT_EQ(status.error(), "Not allowed to open url " + std::string(url));
    }
    // As the value of subject, an encoded tab before "attach" is allowed.
    EXPECT_TRUE(check_url_scope(grant.opener_url_scope, "mailto:a@b.c?subject=%09attach").ok());
}

// '*' matches any run, including '/' and nothing; '?' matches exactly one character. The match
// covers the whole text, so "*.csv" rejects "a.csv.exe".
TEST(ShellOpenerScope, GlobPatterns) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"*", "", true},
        {"*", "a/b", true},
        {"a*c", "abbbc", true},
        {"a*c", "abd", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"**", "x", true},
        {"https://*", "https://", true},
        {"tel:*", "tel", false},
        {"*.csv", "a.csv.exe", false},
    };
    for (const Case& c : cases) EXPECT_EQ(glob_match(c.pattern, c.text), c.matches) << c.pattern << " " << c.text;
}

// Paths compare as exact strings: no trimming, no folding of "." or "..", no case folding. An
// empty scope refuses everything.
TEST(ShellWriteScope, OnlyTheExactPathsTheSaveDialogReturned) {
    WriteScope scope;
    EXPECT_FALSE(check_write_scope(scope, "/home/a/report.csv").ok());
    scope.allow("/home/a/report.csv");
    EXPECT_TRUE(check_write_scope(scope, "/home/a/report.csv").ok());
    for (const char* other : {"/home/a/report.csv ", "/home/a/./report.csv", "/home/a/../a/report.csv",
                              "/home/a/REPORT.csv", "/home/a/lohnkosten.csv", "/home/a", ""}) {
        auto status = check_write_scope(scope, other);
        ASSERT_FALSE(status.ok()) << other;
        EXPECT_EQ(status.error(), "forbidden path: " + std::string(other) +
                                      " (only a file chosen in the save dialog may be written)");
    }
    scope.clear();  // a new page starts with nothing allowed
    EXPECT_FALSE(check_write_scope(scope, "/home/a/report.csv").ok());
}

// The bytes include a BOM, a NUL and a two-byte UTF-8 letter, and must read back byte for byte
// over a longer older content.
TEST(ShellFileWrite, WritesTheWholeFileOrGivesTheOsError) {
    testing::ScratchDir dir;
    const std::string file = (dir / "report.csv").string();
    std::ofstream(file) << "an older and much longer content that must not survive";
    const std::vector<std::uint8_t> bytes{0xEF, 0xBB, 0xBF, 'a', ';', 'b', '\n', 0x00, 0xC3, 0xA4};
    ASSERT_TRUE(write_whole_file(file, bytes).ok());
    auto written = platform::read_regular_file(file);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(std::vector<std::uint8_t>(written->begin(), written->end()), bytes);

    // An empty span empties the file; value_or("?") tells a failed read apart from an empty one.
    ASSERT_TRUE(write_whole_file(file, {}).ok());
    EXPECT_EQ(platform::read_regular_file(file).value_or("?"), "");

    auto missing = write_whole_file((dir / "no" / "folder.csv").string(), bytes);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
    // Writing to the folder itself is refused with the platform's error text.
    auto folder = write_whole_file(dir.path().string(), bytes);
    ASSERT_FALSE(folder.ok());
#ifdef _WIN32
    EXPECT_EQ(folder.error(), "Permission denied (os error 13)");  // the C runtime's answer for a folder
#else
    EXPECT_EQ(folder.error(), "Is a directory (os error 21)");
#endif
}

}  // namespace
}  // namespace hourloom::bridge
