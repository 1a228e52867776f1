// The WinHTTP download against a real HTTP server on 127.0.0.1 (Winsock, in this process).
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "platform/temp_file.hpp"
#include "platform/update_fetch.hpp"

namespace hourloom::platform {
namespace {

// Answers each GET with the response stored for its path, or 404; one request per connection.
class LoopbackServer {
public:
    // The address is bound with port 0, so the system chooses a free loopback port, which
    // getsockname then reads back; the serving thread starts last, once the listener and port are
    // set.
    explicit LoopbackServer(std::map<std::string, std::string> responses) : responses_(std::move(responses)) {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(listener_, 8) != 0) {
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        int size = sizeof(address);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    // stop_ is set first so that a send loop still in progress stops at its next check; closing
    // the listener makes accept fail, serve returns, and the join must finish before WSACleanup.
    ~LoopbackServer() {
        stop_ = true;
        ::closesocket(listener_);  // ends the blocking accept
        thread_.join();
        ::WSACleanup();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Counts accepted connections, including those answered with 404.
    int requests() const { return requests_; }

    // Connection: close, together with the socket closing after each answer, keeps every
    // connection to a single request.
    static std::string ok(const std::string& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
    // A response sent one byte at a time, `pause_ms` apart.
    static std::string trickle(std::size_t bytes) {
        // The body is announced in full by Content-Length; it is sent slowly only when
        // trickle_path names the path it is stored under.
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes) + "\r\nConnection: close\r\n\r\n" +
               std::string(bytes, 'x');
    }
    // serve reads this map on its own thread, so the pause is set before the path is first
    // requested.
    void trickle_path(const std::string& path, int pause_ms) { trickled_[path] = pause_ms; }
    static std::string redirect(const std::string& location) {
        return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }

private:
    // Each accepted connection is read up to the end of its headers, answered once and closed; the
    // loop ends only when accept fails.
    void serve() {
        for (;;) {
            SOCKET client = ::accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET) return;
            ++requests_;
            std::string request;
            char buffer[4096];
            // Stops at the blank line that ends the headers, or early when the peer closes or recv
            // fails.
            while (request.find("\r\n\r\n") == std::string::npos) {
                int n = ::recv(client, buffer, sizeof(buffer), 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            // Takes the text from offset 4, just after "GET ", up to the next blank: "GET
            // /small.msi HTTP/1.1" gives "/small.msi".
            std::string path = request.substr(4, request.find(' ', 4) - 4);  // "GET {path} HTTP/1.1"
            auto found = responses_.find(path);
            std::string response = found != responses_.end()
                                       ? found->second
                                       : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            auto pause = trickled_.find(path);
            // Untrickled answers go out in one send; trickled ones go out one byte per send.
            const std::size_t step = pause == trickled_.end() ? response.size() : 1;
            for (std::size_t sent = 0; sent < response.size() && !stop_;) {
                // Sending pauses only once sent passes the offset of the blank line, so the
                // headers go out at once; the last three bytes of the blank line and each body
                // byte then wait, so 100 body bytes at 100 ms take about 10.3 s.
                if (step == 1 && sent > response.find("\r\n\r\n")) ::Sleep(static_cast<DWORD>(pause->second));
                int n = ::send(client, response.data() + sent, static_cast<int>(std::min(step, response.size() - sent)), 0);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::shutdown(client, SD_SEND);
            ::closesocket(client);
        }
    }

    std::map<std::string, std::string> responses_;
    std::map<std::string, int> trickled_;  // set before the first request
    // Atomic because the destructor writes it on the test thread while serve reads it.
    std::atomic<bool> stop_{false};
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::thread thread_;
    // Incremented on the serving thread and read by requests() on the test thread.
    std::atomic<int> requests_{0};
};

struct Got {
    Fetched status;
    std::string bytes;
};

// The download goes into a fresh temporary file whose stream is closed before it is read back, and
// the file is removed afterwards; failing to create the file throws rather than answering a
// status.
Got fetch(const std::string& url, const FetchLimits& limits = {}) {
    auto file = create_temp_file("hourloom-fetch-test-", ".bin");
    if (!file) throw std::runtime_error(file.error());
    Fetched status = fetch_url(url, file->stream, limits);
    std::fclose(file->stream);
    std::ifstream in(file->path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(file->path);
    return {std::move(status), std::move(bytes)};
}

TEST(WindowsUpdateFetch, DownloadsTheWholeBody) {
    std::string package(300 * 1024, '\0');
    // The pattern includes zero bytes and repeats every 251 bytes, so truncation at a NUL, or a
    // dropped or repeated chunk, changes the result.
    for (std::size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>(i * 7 % 251);
    LoopbackServer server({{"/downloads/Hourloom-latest.msi", LoopbackServer::ok(package)}});
    Got got = fetch(server.url("/downloads/Hourloom-latest.msi"));
    ASSERT_TRUE(got.status.ok()) << got.status.detail;
    EXPECT_EQ(got.bytes, package);
}

TEST(WindowsUpdateFetch, FailuresAreNamed) {
    LoopbackServer server({{"/to-http", LoopbackServer::redirect("http://127.0.0.1:1/x.msi")},
                           {"/relative", LoopbackServer::redirect("/downloads/none.msi")}});
    Got missing = fetch(server.url("/downloads/none.msi"));
    ASSERT_FALSE(missing.status.ok());
    EXPECT_EQ(missing.status.detail, "HTTP-Status 404");

    // Only HTTPS targets are followed, also from the loopback host.
    Got to_http = fetch(server.url("/to-http"));
    ASSERT_FALSE(to_http.status.ok());
    EXPECT_EQ(to_http.status.detail, "Weiterleitung auf eine Adresse ohne HTTPS");
    Got relative = fetch(server.url("/relative"));
    EXPECT_EQ(relative.status.detail, "Weiterleitung auf eine Adresse ohne HTTPS");
    // The three requests are the missing file and the two redirects; following the relative
    // redirect back to this server would have made four.
    EXPECT_EQ(server.requests(), 3);

    // Nothing listens on port 1, so the connection is refused and the detail carries the WinHTTP
    // error code.
    Got refused = fetch("http://127.0.0.1:1/x.msi");
    ASSERT_FALSE(refused.status.ok());
    EXPECT_NE(refused.status.detail.find("(WinHTTP-Fehler "), std::string::npos) << refused.status.detail;
}

TEST(WindowsUpdateFetch, ATrickleAndAnOversizedBodyAreCutOffAtTheirBounds) {
    constexpr std::size_t cap = 64 * std::size_t{1024};
    const FetchLimits limits{std::chrono::milliseconds(1500), cap};
    // Exactly cap bytes pass; cap + 1 is refused from its Content-Length; the huge answer has no
    // length and sends 16 × cap = 1 MiB.
    LoopbackServer server({{"/small.msi", LoopbackServer::ok(std::string(cap, 'p'))},
                           {"/announced.msi", LoopbackServer::ok(std::string(cap + 1, 'p'))},
                           {"/huge.msi", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(16 * cap, 'p')},
                           {"/trickle.msi", LoopbackServer::trickle(100)}});
    server.trickle_path("/trickle.msi", 100);  // the whole body takes 10 s

    Got small = fetch(server.url("/small.msi"), limits);
    EXPECT_TRUE(small.status.ok()) << small.status.detail;
    EXPECT_EQ(small.bytes.size(), cap);
    EXPECT_EQ(fetch(server.url("/announced.msi"), limits).status.outcome, Fetched::Outcome::too_large);
    // Without an announced length the bytes are counted as they arrive.
    EXPECT_EQ(fetch(server.url("/huge.msi"), limits).status.outcome, Fetched::Outcome::too_large);

    const auto start = std::chrono::steady_clock::now();
    Got trickled = fetch(server.url("/trickle.msi"), limits);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(trickled.status.outcome, Fetched::Outcome::too_slow) << trickled.status.detail;
    EXPECT_GE(took, limits.total_time);
    // The download is cut off near the 1.5 s total limit, well before the roughly 10 s the trickle
    // would need.
    EXPECT_LT(took, std::chrono::seconds(8));
}

TEST(WindowsUpdateFetch, OnlyHttpsOrTheLoopbackHost) {
    struct Case {
        const char* url;
        const char* error;  // nullptr: allowed
    };
    for (const Case& c : {Case{"https://downloads.example.org/downloads/Hourloom-latest.msi", nullptr},
                          Case{"http://127.0.0.1:8080/x.msi", nullptr}, Case{"http://LOCALHOST/x.msi", nullptr},
                          Case{"http://downloads.example.org/x.msi", "nur HTTPS-Adressen sind erlaubt"},
                          Case{"ftp://downloads.example.org/x.msi", "nur HTTPS-Adressen sind erlaubt"},
                          Case{"kein Link", "ungültige Adresse"}, Case{"", "ungültige Adresse"}}) {
        Status allowed = check_update_url(c.url);
        if (c.error == nullptr) {
            EXPECT_TRUE(allowed.ok()) << c.url << ": " << allowed.error();
        } else {
            ASSERT_FALSE(allowed.ok()) << c.url;
            EXPECT_EQ(allowed.error(), c.error) << c.url;
        }
    }
    // A refused address is not fetched at all.
    Got plain = fetch("http://downloads.example.org/x.msi");
    // The same refusal text comes back from fetch_url, so the disallowed address fails the check
    // before any connection is attempted.
    EXPECT_EQ(plain.status.detail, "nur HTTPS-Adressen sind erlaubt");
}

}  // namespace
}  // namespace hourloom::platform
