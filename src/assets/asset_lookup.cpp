/*
 * Finds an embedded page file for a request path, decompresses it with Brotli and names its MIME
 * type from the extension; serve_asset runs these steps in that order.
 */
#include "assets/asset_lookup.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <brotli/decode.h>

namespace hourloom::assets {
namespace {

// Compares ASCII letters without regard to case; all other bytes must match exactly, and strings
// of different lengths never match.
bool iequals(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

}  // namespace

const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> table, std::string_view path) {
    // A binary search, correct only because the table is sorted by path; it lands on the first
    // entry not below `path`, which is then checked for equality.
    auto it = std::lower_bound(table.begin(), table.end(), path,
                               [](const EmbeddedAsset& asset, std::string_view p) { return asset.path < p; });
    if (it == table.end() || it->path != path) return nullptr;
    return &*it;
}

const EmbeddedAsset* resolve_asset(std::span<const EmbeddedAsset> table, std::string_view path) {
    if (const EmbeddedAsset* exact = find_asset(table, path)) return exact;
    // For example, "/help" is tried as "/help/index.html", and a path matching neither ends at the
    // index page.
    if (const EmbeddedAsset* folder = find_asset(table, std::string(path) + "/index.html")) return folder;
    return find_asset(table, index_path);
}

std::string_view content_type_for(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> types{{
        {"html", "text/html"},
        {"htm", "text/html"},
        {"js", "text/javascript"},
        {"mjs", "text/javascript"},
        {"css", "text/css"},
        {"svg", "image/svg+xml"},
        {"png", "image/png"},
        {"ico", "image/vnd.microsoft.icon"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"webp", "image/webp"},
        {"json", "application/json"},
        {"map", "application/json"},
        {"txt", "text/plain"},
        {"woff", "font/woff"},
        {"woff2", "font/woff2"},
    }};
    auto slash = path.rfind('/');
    // Only the last path segment counts, so a dot in a folder name is ignored: "a.b/file" has no
    // extension. For "x.tar.gz" the extension is "gz", which is not listed, so the default type is
    // returned.
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        std::string_view extension = name.substr(dot + 1);
        for (const auto& [known, type] : types) {
            if (iequals(known, extension)) return type;
        }
    }
    return "application/octet-stream";
}

Result<std::vector<std::uint8_t>> decompress_asset(const EmbeddedAsset& asset) {
    std::vector<std::uint8_t> bytes(asset.size);
    // `decoded` goes in as the buffer's capacity and comes back as the number of bytes written; a
    // shorter result is caught by the size comparison below.
    std::size_t decoded = asset.size;
    // A stream that would decode to more bytes than recorded fails here as well.
    BrotliDecoderResult result =
        BrotliDecoderDecompress(asset.compressed_size, asset.data, &decoded, bytes.data());
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.size) {
        return make_error("the embedded asset " + std::string(asset.path) + " could not be decompressed");
    }
    return bytes;
}

Result<ServedAsset> serve_asset(std::span<const EmbeddedAsset> table, std::string_view request_path) {
    const EmbeddedAsset* asset = resolve_asset(table, request_path);
    if (asset == nullptr) return make_error("asset not found: " + std::string(request_path));
    auto bytes = decompress_asset(*asset);
    if (!bytes) return std::move(bytes).take_error();
    // The type comes from the entry that answered, not from the request: "/help" served by
    // "/index.html" gets text/html.
    return ServedAsset{asset->path, content_type_for(asset->path), std::move(bytes).value()};
}

}  // namespace hourloom::assets
