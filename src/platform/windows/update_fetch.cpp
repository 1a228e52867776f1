// Downloading the update package with WinHTTP (the system's own HTTP stack and certificate check).
#ifdef _WIN32
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <string>

#include "platform/os_error.hpp"
#include "platform/update_fetch.hpp"

namespace hourloom::platform {
namespace {

// The redirects counter holds the redirects already followed, so the sixth redirect response is
// refused.
constexpr int max_redirects = 5;

// Owns one WinHTTP handle and closes it at the end of its scope. Copying is deleted, so no handle
// is closed twice. The request is declared after its connection, so it closes first.
struct Handle {
    HINTERNET h = nullptr;
    explicit Handle(HINTERNET handle) : h(handle) {}
    ~Handle() {
        if (h) ::WinHttpCloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

// Converts UTF-8 to UTF-16. With MB_ERR_INVALID_CHARS, invalid UTF-8 makes the size query fail and
// yields an empty string, which crack rejects.
std::wstring widen(const std::string& text) {
    if (text.empty()) return {};
    int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                       static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                          wide.data(), length);
    return wide;
}

// Converts UTF-16 to UTF-8 for messages. A failed size query gives an empty result.
std::string narrow(const std::wstring& text) {
    if (text.empty()) return {};
    int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                          nullptr, nullptr);
    return out;
}

std::wstring lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// WinHTTP's own message for its error codes (they live in winhttp.dll, not in the system table).
std::string winhttp_error(DWORD code) {
    // The module table is searched first, and the system table serves as a fallback. Trailing line
    // breaks from FormatMessage are trimmed. For example, code 12029 with message M gives "M
    // (WinHTTP-Fehler 12029)"; with no message only the bracketed part remains.
    wchar_t* buffer = nullptr;
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    ::GetModuleHandleW(L"winhttp.dll"), code, 0,
                                    reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring message(buffer ? buffer : L"", length);
    if (buffer) ::LocalFree(buffer);
    while (!message.empty() && std::iswspace(message.back())) message.pop_back();
    std::string suffix = "(WinHTTP-Fehler " + std::to_string(code) + ")";
    return message.empty() ? suffix : narrow(message) + " " + suffix;
}

// GetLastError is read at once, before any other call can overwrite it.
Error last_winhttp_error() { return make_error(winhttp_error(::GetLastError())); }

struct Address {
    bool https = false;
    std::wstring host;
    INTERNET_PORT port = 0;
    // The path and query are kept together, and this is what WinHttpOpenRequest is given.
    std::wstring path;  // path and query
};

bool crack(const std::wstring& url, Address& out) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (url.empty() || !::WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return false;
    // SetLastError lets check_update_url tell another scheme apart from a malformed address.
    if (parts.nScheme != INTERNET_SCHEME_HTTPS && parts.nScheme != INTERNET_SCHEME_HTTP) {
        ::SetLastError(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
        return false;
    }
    out.https = parts.nScheme == INTERNET_SCHEME_HTTPS;
    out.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    out.port = parts.nPort;
    out.path.assign(parts.lpszUrlPath ? parts.lpszUrlPath : L"", parts.dwUrlPathLength);
    out.path.append(parts.lpszExtraInfo ? parts.lpszExtraInfo : L"", parts.dwExtraInfoLength);
    if (out.path.empty()) out.path = L"/";
    if (out.host.empty()) {
        ::SetLastError(ERROR_WINHTTP_INVALID_URL);
        return false;
    }
    return true;
}

// Both the bracketed and the bare form of ::1 are accepted, compared after lower-casing.
bool is_loopback_host(const std::wstring& host) {
    std::wstring h = lower(host);
    return h == L"127.0.0.1" || h == L"localhost" || h == L"[::1]" || h == L"::1";
}

// Plain HTTP passes only for a loopback host; the port and path play no part.
Status allowed(const Address& address) {
    if (address.https || is_loopback_host(address.host)) return {};
    return make_error("nur HTTPS-Adressen sind erlaubt");
}

// Returns 0 when the header is missing or unreadable. fetch_url then fails it as a status below
// 200.
DWORD query_number(HINTERNET request, DWORD what) {
    DWORD value = 0, size = sizeof(value);
    if (!::WinHttpQueryHeaders(request, what | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                               &value, &size, WINHTTP_NO_HEADER_INDEX)) {
        return 0;
    }
    return value;
}

// The first call, with no buffer, only learns the size in bytes, and the second fills the buffer.
// A missing Location gives an empty string, which redirect_target rejects through crack.
std::wstring query_location(HINTERNET request) {
    DWORD size = 0;
    ::WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                          WINHTTP_NO_HEADER_INDEX);
    if (size == 0) return {};
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (!::WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, value.data(),
                               &size, WINHTTP_NO_HEADER_INDEX)) {
        return {};
    }
    value.resize(size / sizeof(wchar_t));
    return value;
}

// The next address of a redirect: absolute, or a path on the same host; HTTPS only.
Result<Address> redirect_target(const Address& from, const std::wstring& location) {
    // A location with a single leading slash keeps the current scheme, host and port and only
    // swaps the path. Anything else must crack as an address of its own. Every target must be
    // HTTPS, so a path-only redirect from a loopback HTTP start is refused.
    Address next;
    if (!location.empty() && location.front() == L'/' && (location.size() < 2 || location[1] != L'/')) {
        next = from;
        next.path = location;
    } else if (!crack(location, next)) {
        return make_error("ungültige Weiterleitung");
    }
    if (!next.https) return make_error("Weiterleitung auf eine Adresse ohne HTTPS");
    return next;
}

Fetched failed(std::string detail) { return {Fetched::Outcome::failed, std::move(detail)}; }
Fetched failed(const Error& error) { return failed(error.text); }

// The total time of one download. Every wait of WinHTTP is bounded by what is left of it, so
// that a server sending a byte now and then cannot keep the download going.
class Deadline {
public:
    // The end is measured on steady_clock, so changing the system clock does not move it.
    explicit Deadline(std::chrono::milliseconds total) : at_(std::chrono::steady_clock::now() + total) {}
    bool passed() const { return std::chrono::steady_clock::now() >= at_; }
    // Limits the handle's next waits to the rest of the time (and to the minute a stall may last).
    void bound(HINTERNET handle) const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at_ - std::chrono::steady_clock::now());
        // The wait is clamped to the range 1 to 60000 ms. For example, 90 s left gives 60000 ms
        // and 2.5 s left gives 2500 ms. Once the time is up, the floor of 1 keeps a negative count
        // from wrapping into a huge DWORD.
        DWORD wait = static_cast<DWORD>(std::clamp<long long>(left.count(), 1, 60000));
        ::WinHttpSetOption(handle, WINHTTP_OPTION_SEND_TIMEOUT, &wait, sizeof(wait));
        ::WinHttpSetOption(handle, WINHTTP_OPTION_RECEIVE_TIMEOUT, &wait, sizeof(wait));
        ::WinHttpSetOption(handle, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &wait, sizeof(wait));
    }

private:
    std::chrono::steady_clock::time_point at_;
};

// A failed WinHTTP call: the deadline's doing when its time is up.
Fetched winhttp_failure(const Deadline& deadline) {
    // The code is saved before the deadline is asked, so a wait cut short by bound is reported as
    // too_slow rather than as a WinHTTP timeout message.
    const DWORD code = ::GetLastError();
    if (deadline.passed()) return {Fetched::Outcome::too_slow, {}};
    return failed(winhttp_error(code));
}

// The announced length, when there is one.
std::optional<std::uint64_t> content_length(HINTERNET request) {
    // The buffer holds 31 characters and a terminator. A longer or missing header gives nullopt,
    // and text that is not a number parses as 0.
    wchar_t text[32] = {};
    DWORD size = sizeof(text);
    if (!::WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                               WINHTTP_NO_HEADER_INDEX)) {
        return std::nullopt;
    }
    return std::wcstoull(text, nullptr, 10);
}

// Each round checks the deadline, narrows the timeouts, asks what has arrived and reads up to 64
// KiB of it. When nothing is available or nothing is read, the body has ended. The total is raised
// before writing, so bytes past the cap never reach the stream. For example, with a cap of 100 and
// 80 bytes written, a read of 30 makes 110 and ends with too_large. This also bounds a body that
// has no announced length.
Fetched copy_body(HINTERNET request, std::FILE* out, const Deadline& deadline, std::uint64_t max_bytes) {
    char buffer[64 * 1024];
    std::uint64_t total = 0;
    for (;;) {
        if (deadline.passed()) return {Fetched::Outcome::too_slow, {}};
        deadline.bound(request);
        // Asked first, so that each read takes what has arrived and the deadline is seen in time.
        DWORD available = 0;
        if (!::WinHttpQueryDataAvailable(request, &available)) return winhttp_failure(deadline);
        if (available == 0) return {};
        DWORD read = 0;
        if (!::WinHttpReadData(request, buffer, std::min<DWORD>(available, sizeof(buffer)), &read)) {
            return winhttp_failure(deadline);
        }
        if (read == 0) return {};
        total += read;
        if (total > max_bytes) return {Fetched::Outcome::too_large, {}};
        // A short write, such as on a full disk, ends the download with the system's error text.
        if (std::fwrite(buffer, 1, read, out) != read) return failed(last_os_error_text());
    }
}

}  // namespace

Status check_update_url(const std::string& url) {
    // An address without "://" is refused as malformed before it is cracked.
    if (url.find("://") == std::string::npos) return make_error("ungültige Adresse");
    Address address;
    if (!crack(widen(url), address)) {
        // Another scheme (ftp:, file: ...) is a well-formed address that is not allowed.
        if (::GetLastError() == ERROR_WINHTTP_UNRECOGNIZED_SCHEME) return make_error("nur HTTPS-Adressen sind erlaubt");
        return make_error("ungültige Adresse");
    }
    return allowed(address);
}

Fetched fetch_url(const std::string& url, std::FILE* out, const FetchLimits& limits) {
    if (auto ok = check_update_url(url); !ok) return failed(ok.error());
    Address address;
    // The check above already cracked the same text successfully, so this result is not tested
    // again.
    crack(widen(url), address);
    const Deadline deadline(limits.total_time);

    // HOURLOOM_VERSION is joined to the literal by the preprocessor, so it has to expand to a
    // string literal.
    const std::wstring agent = widen("Hourloom/" HOURLOOM_VERSION);
    Handle session(::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                 WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session.h) return failed(last_winhttp_error());
    // Resolve, connect, send and receive: a stalled transfer ends after a minute.
    ::WinHttpSetTimeouts(session.h, 30000, 30000, 60000, 60000);

    // Each round opens a new connection and request for the current address. A redirect replaces
    // the address and loops; every other outcome returns. One deadline covers all rounds together.
    for (int redirects = 0;; ++redirects) {
        if (deadline.passed()) return {Fetched::Outcome::too_slow, {}};
        Handle connection(::WinHttpConnect(session.h, address.host.c_str(), address.port, 0));
        if (!connection.h) return failed(last_winhttp_error());
        // WINHTTP_FLAG_SECURE uses TLS with the system's certificate check. Only the first round
        // can lack it, and only for a loopback host.
        Handle request(::WinHttpOpenRequest(connection.h, L"GET", address.path.c_str(), nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            address.https ? WINHTTP_FLAG_SECURE : 0));
        if (!request.h) return failed(last_winhttp_error());
        // Redirects are followed here, so that each target is checked for HTTPS first.
        DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        ::WinHttpSetOption(request.h, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof(policy));
        // The timeouts are bounded before sending, so sending and waiting for the headers also end
        // by the deadline.
        deadline.bound(request.h);
        if (!::WinHttpSendRequest(request.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
            !::WinHttpReceiveResponse(request.h, nullptr)) {
            return winhttp_failure(deadline);
        }
        DWORD status = query_number(request.h, WINHTTP_QUERY_STATUS_CODE);
        // Only these five status codes are followed as redirects.
        if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
            if (redirects >= max_redirects) return failed("zu viele Weiterleitungen");
            auto next = redirect_target(address, query_location(request.h));
            if (!next) return failed(next.error());
            address = *next;
            continue;
        }
        // A status of 0 from a missing header fails here as below 200, as does any 1xx.
        if (status >= 400 || status < 200) return failed("HTTP-Status " + std::to_string(status));
        // An announced size above the cap is refused before the body.
        if (content_length(request.h).value_or(0) > limits.max_bytes) return {Fetched::Outcome::too_large, {}};
        Fetched copied = copy_body(request.h, out, deadline, limits.max_bytes);
        if (!copied.ok()) return copied;
        // Buffered bytes reach the file here, so a write error is reported before success is
        // returned.
        if (std::fflush(out) != 0) return failed(last_os_error_text());
        return {};
    }
}

}  // namespace hourloom::platform
#endif
