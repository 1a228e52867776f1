#pragma once
// Downloading the update package with libcurl.
#include <cstdio>
#include <string>

#include "base/result.hpp"

namespace hourloom::platform {

// Only HTTPS addresses with verified certificates; plain HTTP only to the loopback host.
Status check_update_url(const std::string& url);

// Fetches the address into the stream (redirects followed, to HTTPS only). The error is a short
// description of what failed ("HTTP-Status 404", libcurl's message ...).
Status fetch_url(const std::string& url, std::FILE* out);

}  // namespace hourloom::platform
