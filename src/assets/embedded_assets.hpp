#pragma once
// The page's files as compiled into the program: Brotli-compressed at build time from ui/dist.
#include <cstddef>
#include <span>
#include <string_view>

namespace hourloom::assets {

struct EmbeddedAsset {
    std::string_view path;  // "/index.html", "/assets/index-….js", …
    const unsigned char* data;
    std::size_t compressed_size;
    std::size_t size;  // the file's size before compression
};

// The generated table, ordered by path (byte order). Empty when the build had no ui/dist.
std::span<const EmbeddedAsset> embedded_assets();

// The folder the table was generated from (for tests that compare with the built files).
std::string_view embedded_assets_source();

}  // namespace hourloom::assets
