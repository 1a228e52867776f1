// The WinHTTP download against a real HTTP server on 127.0.0.1 (Winsock, in this process).
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <atomic>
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

    ~LoopbackServer() {
        ::closesocket(listener_);  // ends the blocking accept
        thread_.join();
        ::WSACleanup();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int requests() const { return requests_; }

    static std::string ok(const std::string& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
    static std::string redirect(const std::string& location) {
        return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }

private:
    void serve() {
        for (;;) {
            SOCKET client = ::accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET) return;
            ++requests_;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                int n = ::recv(client, buffer, sizeof(buffer), 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            std::string path = request.substr(4, request.find(' ', 4) - 4);  // "GET {path} HTTP/1.1"
            auto found = responses_.find(path);
            std::string response = found != responses_.end()
                                       ? found->second
                                       : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            for (std::size_t sent = 0; sent < response.size();) {
                int n = ::send(client, response.data() + sent, static_cast<int>(response.size() - sent), 0);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::shutdown(client, SD_SEND);
            ::closesocket(client);
        }
    }

    std::map<std::string, std::string> responses_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::thread thread_;
    std::atomic<int> requests_{0};
};

struct Fetched {
    Status status;
    std::string bytes;
};

Fetched fetch(const std::string& url) {
    auto file = create_temp_file("hourloom-fetch-test-", ".bin");
    if (!file) throw std::runtime_error(file.error());
    Status status = fetch_url(url, file->stream);
    std::fclose(file->stream);
    std::ifstream in(file->path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(file->path);
    return {std::move(status), std::move(bytes)};
}

TEST(WindowsUpdateFetch, DownloadsTheWholeBody) {
    std::string package(300 * 1024, '\0');
    for (std::size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>(i * 7 % 251);
    LoopbackServer server({{"/downloads/Hourloom-latest.msi", LoopbackServer::ok(package)}});
    Fetched got = fetch(server.url("/downloads/Hourloom-latest.msi"));
    ASSERT_TRUE(got.status.ok()) << got.status.error();
    EXPECT_EQ(got.bytes, package);
}

TEST(WindowsUpdateFetch, FailuresAreNamed) {
    LoopbackServer server({{"/to-http", LoopbackServer::redirect("http://127.0.0.1:1/x.msi")},
                           {"/relative", LoopbackServer::redirect("/downloads/none.msi")}});
    Fetched missing = fetch(server.url("/downloads/none.msi"));
    ASSERT_FALSE(missing.status.ok());
    EXPECT_EQ(missing.status.error(), "HTTP-Status 404");

    // Only HTTPS targets are followed, also from the loopback host.
    Fetched to_http = fetch(server.url("/to-http"));
    ASSERT_FALSE(to_http.status.ok());
    EXPECT_EQ(to_http.status.error(), "Weiterleitung auf eine Adresse ohne HTTPS");
    Fetched relative = fetch(server.url("/relative"));
    EXPECT_EQ(relative.status.error(), "Weiterleitung auf eine Adresse ohne HTTPS");
    EXPECT_EQ(server.requests(), 3);

    Fetched refused = fetch("http://127.0.0.1:1/x.msi");
    ASSERT_FALSE(refused.status.ok());
    EXPECT_NE(refused.status.error().find("(WinHTTP-Fehler "), std::string::npos) << refused.status.error();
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
    Fetched plain = fetch("http://downloads.example.org/x.msi");
    EXPECT_EQ(plain.status.error(), "nur HTTPS-Adressen sind erlaubt");
}

}  // namespace
}  // namespace hourloom::platform
