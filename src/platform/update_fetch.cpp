/*
 * Downloads an update package with libcurl into a stream the caller owns, within a time and a size
 * bound. check_update_url parses the address with libcurl's URL parser and admits HTTPS, or plain
 * HTTP to a loopback host. fetch_url runs that check first, then sets up one easy handle. Its
 * write callback feeds a Sink and its progress callback tests a Deadline. Both live on fetch_url's
 * stack and are read after curl_easy_perform, so that a too-large or too-slow end can be told
 * apart from any other failure.
 */
#include "platform/update_fetch.hpp"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <memory>
#include <mutex>

#include "platform/os_error.hpp"

namespace hourloom::platform {
namespace {

// These deleters let unique_ptr release the libcurl handles on every return path of
// check_update_url and fetch_url.
struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct UrlDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

// Each byte goes to tolower as an unsigned char, because a negative char value would be undefined
// behaviour for it.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A part of a parsed address, or empty.
std::string url_part(CURLU* url, CURLUPart part) {
    // curl_url_get allocates the text, so it is copied into a std::string and handed back to
    // libcurl with curl_free.
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || value == nullptr) return {};
    std::string text(value);
    curl_free(value);
    return text;
}

bool is_loopback_host(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// The stream and how much more it may take.
struct Sink {
    std::FILE* out;
    // The bytes still allowed. It starts at max_bytes and only shrinks.
    std::uint64_t room;
    // This is set when a chunk would pass the cap, so that fetch_url reports too_large rather than
    // a generic write failure.
    bool overflowed = false;
};

// The callback refuses a whole chunk that would pass the cap instead of writing part of it. For
// example, with room 100 and a 150-byte chunk it sets overflowed and returns 0, and libcurl stops
// on the short count. The product is taken in 64 bits, so size times count cannot wrap on a 32-bit
// size_t. A short fwrite ends the transfer the same way.
size_t write_to_sink(char* data, size_t size, size_t count, void* sink_pointer) {
    auto& sink = *static_cast<Sink*>(sink_pointer);
    const std::uint64_t bytes = static_cast<std::uint64_t>(size) * count;
    if (bytes > sink.room) {
        sink.overflowed = true;
        return 0;  // a short count ends the transfer
    }
    sink.room -= bytes;
    return std::fwrite(data, 1, bytes, sink.out);
}

// Called by libcurl while the transfer runs, also while no byte arrives; ends it at the deadline.
struct Deadline {
    // The end is measured on the monotonic clock, so changing the wall clock neither extends nor
    // cuts the download.
    std::chrono::steady_clock::time_point at;
    // This records that the deadline caused the abort, since fetch_url tests it after
    // CURLE_ABORTED_BY_CALLBACK.
    bool passed = false;
};

// The progress counts are ignored. A nonzero return makes libcurl abort with
// CURLE_ABORTED_BY_CALLBACK.
int check_deadline(void* deadline_pointer, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& deadline = *static_cast<Deadline*>(deadline_pointer);
    deadline.passed = std::chrono::steady_clock::now() >= deadline.at;
    return deadline.passed ? 1 : 0;
}

Fetched failed(std::string detail) { return {Fetched::Outcome::failed, std::move(detail)}; }

// std::call_once runs the global setup at most once, however many threads fetch. Later callers
// wait until it has finished.
void initialise_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

Status check_update_url(const std::string& url) {
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        return make_error("ungültige Adresse");
    }
    std::string scheme = lower(url_part(parsed.get(), CURLUPART_SCHEME));
    if (scheme == "https") return {};
    if (scheme == "http" && is_loopback_host(lower(url_part(parsed.get(), CURLUPART_HOST)))) return {};
    return make_error("nur HTTPS-Adressen sind erlaubt");
}

Fetched fetch_url(const std::string& url, std::FILE* out, const FetchLimits& limits) {
    // The address is checked here again, so a caller that skipped check_update_url still cannot
    // reach another scheme.
    if (auto allowed = check_update_url(url); !allowed) return failed(allowed.error());
    initialise_curl_once();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) return failed("libcurl konnte nicht gestartet werden");

    // libcurl writes a detailed failure message here, and it is preferred over the generic
    // curl_easy_strerror text.
    char message[CURL_ERROR_SIZE] = {};
    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Only the first request may be plain HTTP, and only to a loopback host. Every redirect must
    // be HTTPS, so a local server cannot pass the download on to plain HTTP elsewhere.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    // Both the peer certificate and the host name are verified; 2 is the value that demands the
    // name match.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // A status of 400 or above ends the transfer before any body reaches the sink, and is reported
    // as CURLE_HTTP_RETURNED_ERROR.
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled transfer ends after a minute below one byte a second.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
    // The whole download, from the first connect to the last byte: a trickle is no stall.
    Deadline deadline{std::chrono::steady_clock::now() + limits.total_time};
    // Progress callbacks are off by default, and without this check_deadline would never run.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, check_deadline);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &deadline);
    // An announced size above the cap is refused before the body; the sink counts the rest.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
    Sink sink{out, limits.max_bytes};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_to_sink);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

    // The result is tested in order: HTTP status, then size, then deadline, then any other code. A
    // callback abort while the deadline has not passed falls through to the generic failure.
    CURLcode code = curl_easy_perform(h);
    if (code == CURLE_HTTP_RETURNED_ERROR) {
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        return failed("HTTP-Status " + std::to_string(status));
    }
    // CURLE_FILESIZE_EXCEEDED covers a size announced above the cap. sink.overflowed covers a body
    // that ran past the cap without an announced size.
    if (code == CURLE_FILESIZE_EXCEEDED || sink.overflowed) return {Fetched::Outcome::too_large, {}};
    if (code == CURLE_ABORTED_BY_CALLBACK && deadline.passed) return {Fetched::Outcome::too_slow, {}};
    if (code != CURLE_OK) return failed(message[0] != '\0' ? message : curl_easy_strerror(code));
    // Buffered bytes reach the file here, so a full disk is reported now and not when the caller
    // closes the stream.
    if (std::fflush(out) != 0) return failed(last_os_error_text());
    return {};
}

}  // namespace hourloom::platform
