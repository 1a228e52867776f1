// Downloading the update package with WinHTTP (the system's own HTTP stack and certificate check).
#ifdef _WIN32
#include <windows.h>
#include <winhttp.h>

#include <cwctype>
#include <string>

#include "platform/os_error.hpp"
#include "platform/update_fetch.hpp"

namespace hourloom::platform {
namespace {

constexpr int max_redirects = 5;

struct Handle {
    HINTERNET h = nullptr;
    explicit Handle(HINTERNET handle) : h(handle) {}
    ~Handle() {
        if (h) ::WinHttpCloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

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

Error last_winhttp_error() { return make_error(winhttp_error(::GetLastError())); }

struct Address {
    bool https = false;
    std::wstring host;
    INTERNET_PORT port = 0;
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

bool is_loopback_host(const std::wstring& host) {
    std::wstring h = lower(host);
    return h == L"127.0.0.1" || h == L"localhost" || h == L"[::1]" || h == L"::1";
}

Status allowed(const Address& address) {
    if (address.https || is_loopback_host(address.host)) return {};
    return make_error("nur HTTPS-Adressen sind erlaubt");
}

DWORD query_number(HINTERNET request, DWORD what) {
    DWORD value = 0, size = sizeof(value);
    if (!::WinHttpQueryHeaders(request, what | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                               &value, &size, WINHTTP_NO_HEADER_INDEX)) {
        return 0;
    }
    return value;
}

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

Status copy_body(HINTERNET request, std::FILE* out) {
    char buffer[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!::WinHttpReadData(request, buffer, sizeof(buffer), &read)) return last_winhttp_error();
        if (read == 0) return {};
        if (std::fwrite(buffer, 1, read, out) != read) return make_error(last_os_error_text());
    }
}

}  // namespace

Status check_update_url(const std::string& url) {
    if (url.find("://") == std::string::npos) return make_error("ungültige Adresse");
    Address address;
    if (!crack(widen(url), address)) {
        // Another scheme (ftp:, file: ...) is a well-formed address that is not allowed.
        if (::GetLastError() == ERROR_WINHTTP_UNRECOGNIZED_SCHEME) return make_error("nur HTTPS-Adressen sind erlaubt");
        return make_error("ungültige Adresse");
    }
    return allowed(address);
}

Status fetch_url(const std::string& url, std::FILE* out) {
    if (auto ok = check_update_url(url); !ok) return ok;
    Address address;
    crack(widen(url), address);

    const std::wstring agent = widen("Hourloom/" HOURLOOM_VERSION);
    Handle session(::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                 WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session.h) return last_winhttp_error();
    // Resolve, connect, send and receive: a stalled transfer ends after a minute.
    ::WinHttpSetTimeouts(session.h, 30000, 30000, 60000, 60000);

    for (int redirects = 0;; ++redirects) {
        Handle connection(::WinHttpConnect(session.h, address.host.c_str(), address.port, 0));
        if (!connection.h) return last_winhttp_error();
        Handle request(::WinHttpOpenRequest(connection.h, L"GET", address.path.c_str(), nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            address.https ? WINHTTP_FLAG_SECURE : 0));
        if (!request.h) return last_winhttp_error();
        // Redirects are followed here, so that each target is checked for HTTPS first.
        DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        ::WinHttpSetOption(request.h, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof(policy));
        if (!::WinHttpSendRequest(request.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
            !::WinHttpReceiveResponse(request.h, nullptr)) {
            return last_winhttp_error();
        }
        DWORD status = query_number(request.h, WINHTTP_QUERY_STATUS_CODE);
        if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
            if (redirects >= max_redirects) return make_error("zu viele Weiterleitungen");
            auto next = redirect_target(address, query_location(request.h));
            if (!next) return std::move(next).take_error();
            address = *next;
            continue;
        }
        if (status >= 400 || status < 200) return make_error("HTTP-Status " + std::to_string(status));
        if (auto copied = copy_body(request.h, out); !copied) return copied;
        if (std::fflush(out) != 0) return make_error(last_os_error_text());
        return {};
    }
}

}  // namespace hourloom::platform
#endif
