// The embedded page files: lookup with its fallbacks, content types, the generated table against
// the built files, and the command host's asset query.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "assets/asset_lookup.hpp"
#include "bridge/base64.hpp"
#include "ipc/record_reader.hpp"
#include "platform/regular_file.hpp"
#include "test_support.hpp"

namespace hourloom::assets {
namespace {

namespace fs = std::filesystem;

// A one-byte array gives every fixture entry a non-null data pointer. The lookup cases below
// compare only paths, so these bytes and the sizes of 1 are never checked against anything.
const unsigned char no_data[] = {0};

// Ordered by path, as the generator writes it.
const EmbeddedAsset fixture[] = {
    {"/assets/app.js", no_data, 1, 1},
    {"/docs/index.html", no_data, 1, 1},
    {"/index.html", no_data, 1, 1},
    {"/logo.svg", no_data, 1, 1},
};

// The cases trace the expected order of lookup. An exact path match wins first. Next comes the
// request with "/index.html" appended, and last the table's own "/index.html". For example,
// "/docs" has no entry of its own but "/docs/index.html" does, so that entry answers.
// "/missing.js" has neither form, so the index page answers.
TEST(ShellAssetLookup, PathThenFolderIndexThenIndexPage) {
    // Each case pairs a request path with the table path of the entry expected to answer it.
    struct Case {
        const char* request;
        const char* answered_by;
    } cases[] = {
        {"/assets/app.js", "/assets/app.js"},
        {"/logo.svg", "/logo.svg"},
        {"/index.html", "/index.html"},
        {"/docs", "/docs/index.html"},
        {"/docs/index.html", "/docs/index.html"},
        {"/", "/index.html"},
        {"", "/index.html"},
        {"/missing.js", "/index.html"},
        {"/docs/", "/index.html"},          // "/docs/" followed by "/index.html" is not in the table
        {"/assets", "/index.html"},         // a folder without an index page of its own
        {"/ASSETS/APP.JS", "/index.html"},  // paths match byte for byte
        {"/assets/app.js?v=1", "/index.html"},
    };
    // The streamed request names the failing case in gtest's output. ASSERT_NE ends the test
    // before a null asset would be dereferenced.
    for (const Case& c : cases) {
        const EmbeddedAsset* asset = resolve_asset(fixture, c.request);
        ASSERT_NE(asset, nullptr) << c.request;
        EXPECT_EQ(asset->path, c.answered_by) << c.request;
    }
}

// Both fallbacks lead to "/index.html", so a table without that entry yields null for an unknown
// path. An exact hit still resolves. serve_asset reports the same situation as a failed result
// rather than a null.
TEST(ShellAssetLookup, NothingWithoutAnIndexPage) {
    // The braces here are an empty table.
    EXPECT_EQ(resolve_asset({}, "/index.html"), nullptr);
    const EmbeddedAsset only_script[] = {{"/assets/app.js", no_data, 1, 1}};
    EXPECT_EQ(resolve_asset(only_script, "/missing"), nullptr);
    EXPECT_NE(resolve_asset(only_script, "/assets/app.js"), nullptr);
    EXPECT_FALSE(serve_asset({}, "/index.html").ok());
}

// The cases show the rule. The extension is read from the last path segment only, and "PNG"
// matches like "png", so case does not matter. An extension that is absent or not listed falls
// back to application/octet-stream.
TEST(ShellAssetLookup, ContentTypeByExtension) {
    struct Case {
        const char* path;
        const char* type;
    } cases[] = {
        {"/index.html", "text/html"},
        {"/assets/index-DHSqKp0W.js", "text/javascript"},
        {"/assets/index-BK0LlQqy.css", "text/css"},
        {"/hourloom.svg", "image/svg+xml"},
        {"/icon.PNG", "image/png"},
        {"/data.json", "application/json"},
        {"/font.woff2", "font/woff2"},
        {"/LICENSE", "application/octet-stream"},
        {"/v1.2/readme", "application/octet-stream"},  // a dot in a folder name is no extension
        {"/archive.tar.unknown", "application/octet-stream"},
    };
    for (const Case& c : cases) EXPECT_EQ(content_type_for(c.path), c.type) << c.path;
}

// These bytes are not valid compressed data. decompress_asset must return an error naming the
// asset's path, not crash or read past the six bytes it was given.
TEST(ShellAssetLookup, CorruptDataIsAnErrorNotACrash) {
    const unsigned char garbage[] = {0xff, 0xff, 0xff, 0xff, 0x00, 0x12};
    const EmbeddedAsset broken{"/index.html", garbage, sizeof garbage, 100};
    auto bytes = decompress_asset(broken);
    ASSERT_FALSE(bytes.ok());
    EXPECT_EQ(bytes.error(), "the embedded asset /index.html could not be decompressed");
}

// Fixture for the tests that use the table compiled into the program. It records the folder the
// table was generated from so files can be compared with it.
class ShellEmbeddedTable : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp keeps the test body from running, so a build without embedded page
        // files reports these tests as skipped, not failed.
        if (embedded_assets().empty()) GTEST_SKIP() << "built without ui/dist: no page files embedded";
        source = fs::path(std::string(embedded_assets_source()));
    }
    fs::path source;
};

// Checks both directions. Every embedded path must decompress to its file's exact bytes, and the
// set of embedded paths must equal the set of regular files under the source folder. A stale or
// incomplete table therefore fails.
TEST_F(ShellEmbeddedTable, EveryAssetDecompressesToTheBuiltFile) {
    std::set<std::string> on_disk;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        // Each file path is brought into the table's form: relative to the source folder, with
        // forward slashes and a leading "/". For example, "assets/app.js" becomes
        // "/assets/app.js".
        if (entry.is_regular_file()) on_disk.insert("/" + entry.path().lexically_relative(source).generic_string());
    }
    std::set<std::string> embedded;
    std::string previous;
    for (const EmbeddedAsset& asset : embedded_assets()) {
        // Requiring each path to be strictly greater than the previous one also rejects duplicate
        // paths.
        EXPECT_LT(previous, asset.path) << "the table must be ordered by path";
        previous = std::string(asset.path);
        embedded.insert(std::string(asset.path));

        // substr(1) drops the leading "/". Without it, appending to source would replace the
        // folder instead of extending it.
        auto built = platform::read_regular_file(source / std::string(asset.path).substr(1));
        ASSERT_TRUE(built.has_value()) << asset.path << " is embedded but not in " << source;
        auto bytes = decompress_asset(asset);
        ASSERT_TRUE(bytes.ok()) << bytes.error();
        // asset.size is compared with the built file's length, so it must hold the decompressed
        // size.
        EXPECT_EQ(asset.size, built->size()) << asset.path;
        EXPECT_TRUE(std::string(bytes->begin(), bytes->end()) == *built) << asset.path;
    }
    EXPECT_EQ(embedded, on_disk) << "the table is stale: rebuild after npm run build";
}

// Reads the script and stylesheet names from the embedded index page. It then checks that the
// table serves each of them with its own content type, so the page never references a file the
// table lacks.
TEST_F(ShellEmbeddedTable, TheIndexPageNamesEmbeddedFiles) {
    auto index = serve_asset(embedded_assets(), "/index.html");
    ASSERT_TRUE(index.ok()) << index.error();
    EXPECT_EQ(index->content_type, "text/html");
    const std::string html(index->bytes.begin(), index->bytes.end());
    std::smatch match;
    // The regex captures the src of the first module script tag. It expects "type" to come before
    // "src" within the tag.
    ASSERT_TRUE(std::regex_search(html, match, std::regex(R"re(<script type="module"[^>]*src="([^"]+)")re")));
    const std::string script = match[1];
    ASSERT_TRUE(std::regex_search(html, match, std::regex(R"re(<link rel="stylesheet"[^>]*href="([^"]+)")re")));
    const std::string stylesheet = match[1];

    auto served_script = serve_asset(embedded_assets(), script);
    ASSERT_TRUE(served_script.ok());
    EXPECT_EQ(served_script->path, script);
    EXPECT_EQ(served_script->content_type, "text/javascript");
    auto served_css = serve_asset(embedded_assets(), stylesheet);
    ASSERT_TRUE(served_css.ok());
    EXPECT_EQ(served_css->path, stylesheet);
    EXPECT_EQ(served_css->content_type, "text/css");

    // A route of the page's own (the hash router never asks, but a reload of a deep path may).
    auto fallback = serve_asset(embedded_assets(), "/payroll");
    // An unknown route answers with the same bytes as the index page, not with an error.
    ASSERT_TRUE(fallback.ok());
    EXPECT_EQ(fallback->path, "/index.html");
    EXPECT_EQ(fallback->bytes, index->bytes);
}

// The command host answers {"asset": path} with what the table serves for the path.
TEST_F(ShellEmbeddedTable, CommandHostAnswersTheAssetQuery) {
    testing::ScratchHome home;
    testing::ScratchDir io;
    const fs::path in = io / "in.txt", out = io / "out.txt";
    // Writes three request lines to a file: a known path, an unknown route and a non-string value.
    // The command host is then run over that file.
    std::ofstream(in) << R"({"asset": "/index.html"})"
                         "\n"
                      << R"({"asset": "/no/such/route"})"
                         "\n"
                      << R"({"asset": 7})"
                         "\n";
    // The host must exit with status 0 even though one of the three lines is refused.
    ASSERT_EQ(testing::run_with_files(testing::ipc_program(), in, out), 0);
    std::vector<ipc::Json> replies;
    for (const std::string& line : testing::read_lines(out)) replies.push_back(ipc::Json::parse(line));
    // One reply per line, in order, so the refused third line did not stop the run.
    ASSERT_EQ(replies.size(), 3u);

    auto index = serve_asset(embedded_assets(), "/index.html");
    ASSERT_TRUE(index.ok());
    const std::string index_base64 = bridge::encode_base64(index->bytes);
    // The known path and the unknown route both get the index page. The bytes are base64-encoded
    // because the reply is JSON text.
    for (int i : {0, 1}) {
        EXPECT_EQ(replies[i]["ok"]["content_type"], "text/html");
        EXPECT_EQ(replies[i]["ok"]["base64"], index_base64);
    }
    EXPECT_EQ(replies[2], ipc::Json::parse(R"({"err": "invalid request: \"asset\" is not a path"})"));
}

}  // namespace
}  // namespace hourloom::assets
