#include "platform/update_fetch.hpp"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <mutex>

#include "platform/os_error.hpp"

namespace hourloom::platform {
namespace {

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct UrlDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A part of a parsed address, or empty.
std::string url_part(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || value == nullptr) return {};
    std::string text(value);
    curl_free(value);
    return text;
}

bool is_loopback_host(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

size_t write_to_stream(char* data, size_t size, size_t count, void* stream) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(stream)) * size;
}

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

Status fetch_url(const std::string& url, std::FILE* out) {
    if (auto allowed = check_update_url(url); !allowed) return allowed;
    initialise_curl_once();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) return make_error("libcurl konnte nicht gestartet werden");

    char message[CURL_ERROR_SIZE] = {};
    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled transfer ends after a minute below one byte a second.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_to_stream);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, out);

    CURLcode code = curl_easy_perform(h);
    if (code == CURLE_HTTP_RETURNED_ERROR) {
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        return make_error("HTTP-Status " + std::to_string(status));
    }
    if (code != CURLE_OK) return make_error(message[0] != '\0' ? message : curl_easy_strerror(code));
    if (std::fflush(out) != 0) return make_error(last_os_error_text());
    return {};
}

}  // namespace hourloom::platform
