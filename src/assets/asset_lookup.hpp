#pragma once
// Answers the web view's requests for the page's files from the embedded table.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/embedded_assets.hpp"
#include "base/result.hpp"

namespace hourloom::assets {

inline constexpr std::string_view index_path = "/index.html";

// The entry for a request path: the path itself, else the path followed by "/index.html", else
// the index page; nullptr only when the table has no index page.
const EmbeddedAsset* resolve_asset(std::span<const EmbeddedAsset> table, std::string_view path);

// The entry stored under exactly `path`, or nullptr.
const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> table, std::string_view path);

// The MIME type for a file name's extension ("text/html", "text/javascript", …).
std::string_view content_type_for(std::string_view path);

// The asset's original bytes.
Result<std::vector<std::uint8_t>> decompress_asset(const EmbeddedAsset& asset);

struct ServedAsset {
    std::string_view path;  // the table entry that answered
    std::string_view content_type;
    std::vector<std::uint8_t> bytes;
};

// The whole answer for one request of the web view (the path already percent-decoded).
Result<ServedAsset> serve_asset(std::span<const EmbeddedAsset> table, std::string_view request_path);

}  // namespace hourloom::assets
