#pragma once
// Downloading the update package (libcurl on Linux, WinHTTP on Windows).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/result.hpp"

namespace hourloom::platform {

// The bounds of one download. The window waits while it runs, and an installer is far below the
// size: a server that trickles or sends without end is cut off.
struct FetchLimits {
    std::chrono::milliseconds total_time = std::chrono::minutes(10);
    std::uint64_t max_bytes = std::uint64_t{1} << 30;  // 1 GiB
};

// How a download ended; `detail` describes a failure ("HTTP-Status 404", libcurl's message ...).
struct Fetched {
    enum class Outcome { done,
                         failed,
                         too_slow,
                         too_large };
    Outcome outcome = Outcome::done;
    std::string detail;
    bool ok() const { return outcome == Outcome::done; }
};

// Only HTTPS addresses with verified certificates; plain HTTP only to the loopback host.
Status check_update_url(const std::string& url);

// Fetches the address into the stream (redirects followed, to HTTPS only), within the limits.
// Bytes already written stay in the stream when it fails; the caller removes the file.
Fetched fetch_url(const std::string& url, std::FILE* out, const FetchLimits& limits = {});

}  // namespace hourloom::platform
