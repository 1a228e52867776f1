// install_update_msi end to end: the command host fetches from a real HTTP server on loopback,
// checks the package with osslsigncode and starts a stand-in installer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "app/app_update.hpp"
#include "base/identity.hpp"
#include "ipc/json_writer.hpp"
#include "platform/regular_file.hpp"
#include "signing_fixture.hpp"
#include "test_support.hpp"

namespace hourloom::testing {
namespace {

// A small HTTP/1.1 server on 127.0.0.1: GET of a known path answers its body, anything else 404.
class LoopbackHttpServer {
public:
    // Binds to loopback with port 0, left so by the zeroed sockaddr_in, so the kernel picks a free
    // port; getsockname then reads the chosen port back into `address`. Any failing step throws
    // before the thread starts.
    LoopbackHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        port_ = ntohs(address.sin_port);
        // The thread is started last, after listener_ and port_ are set, because run() uses them
        // at once.
        thread_ = std::thread([this] { run(); });
    }
    // run() sees stop_ within one 50 ms poll. A trickling answer checks it between bytes, so join
    // does not wait for a whole slow body.
    ~LoopbackHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    // Replaces any earlier entry for the same path. The lock is needed because the server thread
    // reads files_ while a test adds to it.
    void serve(const std::string& path, std::string body, std::string type = "application/octet-stream") {
        std::lock_guard lock(mutex_);
        files_[path] = {std::move(body), std::move(type)};
    }
    // The body without a Content-Length, its end told by closing the connection.
    void serve_unannounced(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        // With announced false, the head has no Content-Length, and the Connection: close that
        // follows is all that ends the body.
        files_[path] = {std::move(body), "application/octet-stream", false};
    }
    // The body one byte at a time, `pause` apart: never stalled, never done in good time.
    void serve_trickle(const std::string& path, std::size_t bytes, std::chrono::milliseconds pause) {
        std::lock_guard lock(mutex_);
        // Each byte is an 'x'. For example, 100 bytes at 100 ms take at least 10 s to send.
        files_[path] = {std::string(bytes, 'x'), "application/octet-stream", true, pause};
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }
    // How often the path was asked for.
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }

private:
    // Connections are served one after another on this thread. The 50 ms poll timeout lets stop_
    // be seen even with no client, and a failed accept is simply skipped.
    void run() {
        while (!stop_) {
            pollfd ready{listener_, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) continue;
            int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            answer(client);
            ::close(client);
        }
    }

    // Reads until the blank line that ends the headers, or until 64 KiB have arrived. It gives up
    // with no reply after 5 s of silence or when the peer closes. A request body is never read.
    void answer(int client) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd ready{client, POLLIN, 0};
            if (::poll(&ready, 1, 5000) <= 0) return;
            ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) return;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        std::string path;
        // The path is the text between "GET " and the next space. Any other method leaves it
        // empty, which misses in files_ unless "" was served. A query string stays part of the
        // path.
        if (request.rfind("GET ", 0) == 0) path = request.substr(4, request.find(' ', 4) - 4);
        File file;
        bool found = false;
        {
            std::lock_guard lock(mutex_);
            // Hits are counted before the lookup, so requests that get a 404 are counted too.
            ++hits_[path];
            auto it = files_.find(path);
            found = it != files_.end();
            file = found ? it->second : File{"not found", "text/plain"};
        }
        std::string head = std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                           "\r\nContent-Type: " + file.type + "\r\n" +
                           (file.announced ? "Content-Length: " + std::to_string(file.body.size()) + "\r\n" : "") +
                           "Connection: close\r\n\r\n";
        // Without a pause, head and body go out in one send_all.
        if (file.pause.count() == 0) {
            send_all(client, head + file.body);
            return;
        }
        if (!send_all(client, head)) return;
        // The sleep comes before each byte, so the body needs at least bytes × pause. Failing to
        // send a byte means the client has gone, which ends the answer.
        for (char byte : file.body) {
            std::this_thread::sleep_for(file.pause);
            if (stop_ || !send_all(client, std::string(1, byte))) return;
        }
    }

    // Loops because send may take only part of the bytes. MSG_NOSIGNAL makes a closed peer show up
    // as an error return instead of a SIGPIPE that would end the test process. Returns false on an
    // error or a zero-byte send.
    static bool send_all(int client, const std::string& bytes) {
        for (std::size_t sent = 0; sent < bytes.size();) {
            ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    // One served response; a zero pause sends it all at once.
    struct File {
        std::string body, type;
        bool announced = true;  // with a Content-Length
        std::chrono::milliseconds pause{0};
    };
    std::map<std::string, File> files_;
    std::map<std::string, int> hits_;
};

// An HTTPS server on 127.0.0.1 (tls_server.py) with a certificate for that address issued by `ca`.
// `routes` maps a path to {"location": address} (a redirect) or {"file": path}.
class LoopbackHttpsServer {
public:
    // Makes a 2048-bit RSA key and a signing request with openssl, then signs it with `ca` from
    // `pki` for 2 days. The leaf extensions allow server authentication for the loopback IP only.
    // It then forks python3 with the certificate, key, routes file and port file; the child exits
    // with 127 if exec fails.
    LoopbackHttpsServer(const std::filesystem::path& folder, const TestPki& pki, const std::string& ca,
                        const std::string& routes_json) {
        std::filesystem::create_directories(folder);
        const auto cert = folder / "server.pem", key = folder / "server.key", request = folder / "server.csr";
        std::ofstream(folder / "server.cnf") << "[leaf]\nbasicConstraints=critical,CA:FALSE\n"
                                                "keyUsage=critical,digitalSignature,keyEncipherment\n"
                                                "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1\n";
        std::ofstream(folder / "routes.json") << routes_json;
        const bool issued =
            run_command("openssl req -newkey rsa:2048 -nodes -keyout " + shell_quoted(key) + " -out " +
                        shell_quoted(request) + " -subj /CN=127.0.0.1") &&
            run_command("openssl x509 -req -days 2 -in " + shell_quoted(request) + " -CA " + shell_quoted(pki.cert(ca)) +
                        " -CAkey " + shell_quoted(pki.key(ca)) + " -CAcreateserial -out " + shell_quoted(cert) +
                        " -extfile " + shell_quoted(folder / "server.cnf") + " -extensions leaf");
        if (!issued) throw std::runtime_error("cannot issue the server certificate");

        const std::string script = std::string(HOURLOOM_SOURCE_DIR) + "/tests/native/tls_server.py";
        const auto port_file = folder / "port";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execlp("python3", "python3", script.c_str(), cert.c_str(), key.c_str(), (folder / "routes.json").c_str(),
                     port_file.c_str(), nullptr);
            ::_exit(127);
        }
        // Python and the TLS set-up take their time on a busy machine: wait for the port, or the end.
        for (auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);;) {
            // The server script is expected to write its port to port_file. Any non-empty content
            // is taken as ready and parsed with stoi.
            if (auto port = platform::read_regular_file(port_file); port && !port->empty()) {
                port_ = std::stoi(*port);
                return;
            }
            // waitpid with WNOHANG returns non-zero once the child has ended (or on error), so a
            // server that died at start-up fails at once instead of after the 2-minute deadline.
            if (pid_ < 0 || ::waitpid(pid_, nullptr, WNOHANG) != 0 || std::chrono::steady_clock::now() > deadline) {
                pid_ = -1;
                throw std::runtime_error("the HTTPS server did not start (python3 " + script + ")");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Stops the child and reaps it. A pid_ of 0 or less means no child was started.
    ~LoopbackHttpsServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    // A copy would signal and wait for the same child a second time.
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// How the host process sees its world.
struct HostWorld {
    // home holds the request and reply files and the data and config folders. temp becomes TMPDIR,
    // where downloads land. path_dir comes first on PATH, so a test can put an msiexec there.
    std::filesystem::path home, temp, path_dir;
    // Only trust_test_root sets this, and only when namespace_prefix() is non-empty, which
    // run_host relies on.
    std::optional<std::filesystem::path> trusted_ca;  // shown as the system CA store
};

struct HostRun {
    // The host's exit code, or -1 if it did not exit normally.
    int status = -1;
    std::vector<std::string> lines;
};

// A private mount namespace lets the host see a test CA at the system store's place without
// changing the store itself. Empty when the machine allows no such namespace.
std::string namespace_prefix() {
    // Probed once and cached in a static. A plain `unshare --mount` needs privileges; the second
    // form first maps the user to root in a new user namespace. Each candidate runs `true` to
    // check that it works.
    static const std::string prefix = [] {
        for (std::string candidate : {"unshare --mount", "unshare --map-root-user --mount"}) {
            if (std::system((candidate + " true >/dev/null 2>&1").c_str()) == 0) return candidate;
        }
        return std::string();
    }();
    return prefix;
}

// Writes one request per line, runs the host once over all of them with stdin and stdout
// redirected to files, and returns its exit status with the reply lines. timeout 300 bounds a host
// that hangs.
HostRun run_host(const HostWorld& world, const std::vector<std::string>& requests) {
    const auto in = world.home / "requests.jsonl", out = world.home / "replies.jsonl";
    {
        std::ofstream file(in);
        for (const std::string& request : requests) file << request << '\n';
    }
    std::string command = "timeout 300 ";
    // Copies the CA to home/ca-store as the bundle file, then bind-mounts that folder over
    // /etc/ssl/certs inside the private namespace. Only the host sees the swap. In the sh -c
    // script, $0 is the quoted store path and "$@" the rest of the command, which exec replaces
    // the shell with.
    if (world.trusted_ca) {
        const auto store = world.home / "ca-store";
        std::filesystem::create_directories(store);
        std::filesystem::copy_file(*world.trusted_ca, store / "ca-certificates.crt",
                                   std::filesystem::copy_options::overwrite_existing);
        command += namespace_prefix() + " sh -c 'mount --bind \"$0\" /etc/ssl/certs && exec \"$@\"' " + shell_quoted(store) + " ";
    }
    // env -i clears the whole environment, so the host sees only these variables. The TMPDIR
    // folder has a space in its name, which the quoting must carry through.
    command += "env -i HOME=" + shell_quoted(world.home) + " XDG_DATA_HOME=" + shell_quoted(world.home / "data") +
               " XDG_CONFIG_HOME=" + shell_quoted(world.home / "config") + " TMPDIR=" + shell_quoted(world.temp) +
               " PATH=" + shell_quoted(world.path_dir.string() + ":/usr/bin:/bin") + " " + shell_quoted(HOURLOOM_IPC_PATH) +
               " < " + shell_quoted(in) + " > " + shell_quoted(out);
    HostRun run;
    int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.lines = read_lines(out);
    return run;
}

// The URL goes through json_string, so quotes or backslashes in it stay valid JSON.
std::string install_request(const std::string& url) {
    return R"({"cmd":"install_update_msi","args":{"url":)" + ipc::json_string(url) + "}}";
}

std::string error_line(const std::string& text) { return R"({"err":)" + ipc::json_string(text) + "}"; }

const std::string version_request = R"({"cmd":"get_app_version"})";
// The one reply shape that proves the host still answers after earlier requests.
const std::string version_reply = R"({"ok":")" + std::string(identity::version) + R"("})";

// Lists only direct entries by file name. Tests use it to check that no download was left in temp.
std::vector<std::string> entries_of(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

// The verifier the host runs (HOURLOOM_OSSLSIGNCODE); newer versions read revocation lists.
bool verifier_reads_revocation_lists() {
    // grep -q sets the exit status that run_command reports. -e is needed because the pattern
    // starts with a dash.
    return run_command(shell_quoted(HOURLOOM_OSSLSIGNCODE) + " verify --help 2>&1 | grep -q -e -ignore-crl");
}

// The signature check passed and the host then tried to start msiexec, which world.path_dir does
// not hold unless a test writes one. The spawn fails with "not found", so this error line stands
// for "verified".
const std::string passed_the_check = error_line("No such file or directory (os error 2)");  // no installer on PATH

class AppUpdateTest : public ::testing::Test {
protected:
    // Creates the three folders, a root CA, and a publisher signer whose common name is exactly
    // app::update_publisher. It also serves an unsigned package and one signed by that publisher.
    // pki is built from dir.path(), which works only because dir is declared before pki.
    AppUpdateTest() : pki(dir.path()) {
        world.home = dir / "home";
        world.temp = dir / "Temp Ordner";
        world.path_dir = dir / "bin";
        for (const auto& folder : {world.home, world.temp, world.path_dir}) std::filesystem::create_directories(folder);
        pki.make_ca("Test Root");
        pki.make_signer("publisher", "/C=DE/O=Hourloom/CN=" + std::string(app::update_publisher), "Test Root");
        server.serve("/unsigned.msi", minimal_msi());
        server.serve("/good.msi", pki.signed_package("publisher"));
    }

    // Trusting the test root needs a private mount namespace. In CI the signature tests must run,
    // so there a machine without one fails them instead of skipping them unseen.
    bool trust_test_root() {
        // Returns false to let the caller skip. Only CI=true turns the missing namespace into a
        // recorded failure.
        if (namespace_prefix().empty()) {
            const char* ci = std::getenv("CI");
            if (ci != nullptr && std::string_view(ci) == "true") {
                ADD_FAILURE() << "no private mount namespace: the signature tests cannot run in CI";
            }
            return false;
        }
        world.trusted_ca = pki.cert("Test Root");
        return true;
    }

    // Declaration order is construction order. dir must exist before pki uses its path, and server
    // is destroyed before pki and dir.
    ScratchDir dir;
    TestPki pki;
    LoopbackHttpServer server;
    HostWorld world;
};

// This test does not trust the test root, so even the publisher's signature could not pass here.
// Every refusal must come back as an error line while the host keeps going, which the final
// version reply shows.
TEST_F(AppUpdateTest, PackagesThatCannotBeFetchedOrAreNotTrustedAreRefusedAndTheHostGoesOn) {
    // Right name, but the root is not in the system store.
    pki.make_ca("Unknown Root");
    pki.make_signer("stranger", "/CN=" + std::string(app::update_publisher), "Unknown Root");
    server.serve("/untrusted.msi", pki.signed_package("stranger"));
    const std::string fetch_failed(app::update_text::download_failed);

    // Expected in order: 404, plain HTTP to a non-loopback host, a non-HTTP scheme, HTTPS to the
    // plain-HTTP server (no TLS handshake), an unsigned package, and a right name under an
    // untrusted root.
    HostRun run = run_host(world, {
                                      install_request(server.url("/missing.msi")),
                                      install_request("http://example.com/Hourloom-latest.msi"),
                                      install_request("ftp://127.0.0.1/x.msi"),
                                      install_request("https://127.0.0.1:" + std::to_string(server.port()) + "/good.msi"),
                                      install_request(server.url("/unsigned.msi")),
                                      install_request(server.url("/untrusted.msi")),
                                      version_request,
                                  });

    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 7u);
    EXPECT_EQ(run.lines[0], error_line(fetch_failed + "HTTP-Status 404"));
    EXPECT_EQ(run.lines[1], error_line(fetch_failed + "nur HTTPS-Adressen sind erlaubt"));
    EXPECT_EQ(run.lines[2], error_line(fetch_failed + "nur HTTPS-Adressen sind erlaubt"));
    EXPECT_EQ(run.lines[3].rfind(R"({"err":")" + fetch_failed, 0), 0u) << run.lines[3];  // no TLS there
    EXPECT_EQ(run.lines[4], error_line(std::string(app::update_text::not_signed)));
    EXPECT_EQ(run.lines[5], error_line(std::string(app::update_text::signature_invalid)));
    EXPECT_EQ(run.lines[6], version_reply);
    // The refused downloads must have been deleted again, whichever step refused them.
    EXPECT_TRUE(entries_of(world.temp).empty());  // every downloaded file is gone again
}

// Under the trusted root, a signer with another common name gets the wrong-publisher text, which
// names the expected publisher.
TEST_F(AppUpdateTest, ATrustedSignatureOfAnotherPublisherIsRefused) {
    if (!trust_test_root()) GTEST_SKIP() << "no private mount namespace on this machine";
    pki.make_signer("other", "/O=Hourloom/CN=Fremde Software GmbH", "Test Root");
    // Reads like the publisher in the printed subject, but holds no common name at all.
    pki.make_signer("lookalike", "/O=x\\/CN=" + std::string(app::update_publisher), "Test Root");
    // Both packages are served before the single host run that fetches them.
    server.serve("/other.msi", pki.signed_package("other"));
    server.serve("/lookalike.msi", pki.signed_package("lookalike"));

    HostRun run = run_host(world, {
                                      install_request(server.url("/other.msi")),
                                      install_request(server.url("/lookalike.msi")),
                                      install_request(server.url("/good.msi")),  // verified, but no installer on PATH
                                      version_request,
                                  });

    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 4u);
    EXPECT_EQ(run.lines[0], error_line(std::string(app::update_text::wrong_publisher_start) +
                                       std::string(app::update_publisher) +
                                       std::string(app::update_text::wrong_publisher_end)));
    // The lookalike certificate has no common name, so it is refused as an invalid signature and
    // not as the wrong publisher.
    EXPECT_EQ(run.lines[1], error_line(std::string(app::update_text::signature_invalid)));
    EXPECT_EQ(run.lines[2], passed_the_check);
    EXPECT_EQ(run.lines[3], version_reply);
    EXPECT_TRUE(entries_of(world.temp).empty());
}

TEST_F(AppUpdateTest, TheSignerNameIsComparedExactlyAndATwinCertificateNamesNoSigner) {
    if (!trust_test_root()) GTEST_SKIP() << "no private mount namespace on this machine";
    const std::string wrong_publisher = error_line(std::string(app::update_text::wrong_publisher_start) +
                                                   std::string(app::update_publisher) +
                                                   std::string(app::update_text::wrong_publisher_end));
    // Trusted signers whose names differ from the publisher's only in case, or run on past it.
    const std::vector<std::string> names = {"hourloom software", "HOURLOOM SOFTWARE", "Hourloom Software Evil Ltd",
                                            "Hourloom Softwar"};
    std::vector<std::string> requests;
    // Signers near0, near1, … each get one near-miss name and their own package path. This keeps
    // the reply index equal to the name index.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string signer = "near" + std::to_string(i);
        pki.make_signer(signer, "/CN=" + names[i], "Test Root");
        server.serve("/" + signer + ".msi", pki.signed_package(signer));
        requests.push_back(install_request(server.url("/" + signer + ".msi")));
    }
    // A second certificate with the signer's issuer and serial leaves open which one signed: the
    // twin names the publisher, or the publisher signed and the twin names a stranger.
    pki.make_signer("other", "/CN=Fremde Software GmbH", "Test Root");
    pki.make_twin("publisher twin", "/CN=" + std::string(app::update_publisher), "Test Root", "other");
    pki.make_twin("stranger twin", "/CN=Fremde Software GmbH", "Test Root", "publisher");
    // Both twin packages must be refused as invalid signatures, not as the wrong publisher,
    // whichever certificate carries the publisher's name.
    server.serve("/other-twin.msi", pki.package_with_certificate("other", "publisher twin"));
    server.serve("/publisher-twin.msi", pki.package_with_certificate("publisher", "stranger twin"));
    requests.push_back(install_request(server.url("/other-twin.msi")));
    requests.push_back(install_request(server.url("/publisher-twin.msi")));
    // The real publisher package in the same run shows that the refusals above come from the twins
    // and not from a broken check.
    requests.push_back(install_request(server.url("/good.msi")));
    requests.push_back(version_request);

    HostRun run = run_host(world, requests);

    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), names.size() + 4);
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(run.lines[i], wrong_publisher) << names[i];
    EXPECT_EQ(run.lines[names.size()], error_line(std::string(app::update_text::signature_invalid)));
    EXPECT_EQ(run.lines[names.size() + 1], error_line(std::string(app::update_text::signature_invalid)));
    EXPECT_EQ(run.lines[names.size() + 2], passed_the_check);
    EXPECT_EQ(run.lines[names.size() + 3], version_reply);
    EXPECT_TRUE(entries_of(world.temp).empty());
}

// A nested signature is refused as invalid, both when the trusted one is the nested publisher and
// when the right name sits under an untrusted root.
TEST_F(AppUpdateTest, APackageWithANestedSignatureIsRefusedWhicheverOfTheTwoIsTrusted) {
    if (!trust_test_root()) GTEST_SKIP() << "no private mount namespace on this machine";
    pki.make_ca("Unknown Root");
    pki.make_signer("stranger", "/CN=" + std::string(app::update_publisher), "Unknown Root");
    pki.make_signer("other", "/CN=Fremde Software GmbH", "Test Root");
    // The verifier accepts either package, as one of its two signatures verifies.
    server.serve("/untrusted-primary.msi", pki.nested_package("stranger", "other"));
    server.serve("/publisher-nested.msi", pki.nested_package("other", "publisher"));

    HostRun run = run_host(world, {
                                      install_request(server.url("/untrusted-primary.msi")),
                                      install_request(server.url("/publisher-nested.msi")),
                                      install_request(server.url("/good.msi")),
                                      version_request,
                                  });

    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 4u);
    EXPECT_EQ(run.lines[0], error_line(std::string(app::update_text::signature_invalid)));
    EXPECT_EQ(run.lines[1], error_line(std::string(app::update_text::signature_invalid)));
    EXPECT_EQ(run.lines[2], passed_the_check);
    EXPECT_EQ(run.lines[3], version_reply);
    EXPECT_TRUE(entries_of(world.temp).empty());
}

TEST_F(AppUpdateTest, AnUnreachableRevocationListHasItsOwnRefusal) {
    if (!trust_test_root()) GTEST_SKIP() << "no private mount namespace on this machine";
    const std::string publisher = "/CN=" + std::string(app::update_publisher);
    // Each signer's certificate points at a revocation list on the plain-HTTP loopback server. The
    // "unreachable" signer points at a path that is never served, so fetching its list gets a 404.
    pki.make_signer("listed", publisher, "Test Root", server.url("/lists/root.crl"));
    pki.make_signer("revoked", publisher, "Test Root", server.url("/lists/root.crl"));
    pki.make_signer("unreachable", publisher, "Test Root", server.url("/lists/missing.crl"));
    // The verifier takes a list only with its own media type.
    server.serve("/lists/root.crl", pki.revocation_list("Test Root", {"revoked"}), "application/pkix-crl");
    // Each package path is named after its signer.
    for (const std::string name : {"listed", "revoked", "unreachable"}) {
        server.serve("/" + name + ".msi", pki.signed_package(name));
    }

    HostRun run = run_host(world, {
                                      install_request(server.url("/listed.msi")),
                                      install_request(server.url("/revoked.msi")),
                                      install_request(server.url("/unreachable.msi")),
                                      version_request,
                                  });

    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 4u);
    EXPECT_EQ(run.lines[0], passed_the_check);
    // Probes the same verifier binary the host uses, because the expected replies depend on
    // whether it reads revocation lists.
    if (verifier_reads_revocation_lists()) {
        EXPECT_EQ(run.lines[1], error_line(std::string(app::update_text::signature_invalid)));
        EXPECT_EQ(run.lines[2], error_line(std::string(app::update_text::revocation_unknown)));
    } else {
        // An older verifier reads no lists: a revoked certificate goes unnoticed.
        EXPECT_EQ(run.lines[1], passed_the_check);
        EXPECT_EQ(run.lines[2], passed_the_check);
    }
    EXPECT_EQ(run.lines[3], version_reply);
    EXPECT_TRUE(entries_of(world.temp).empty());
}

// Once a package is verified, the host starts the installer and stops reading requests. So only
// the first version request is answered.
TEST_F(AppUpdateTest, AVerifiedPackageGoesToTheInstallerAsOneArgumentAndTheHostEnds) {
    if (!trust_test_root()) GTEST_SKIP() << "no private mount namespace on this machine";
    const auto record = dir / "msiexec-arguments.txt";
    const auto installer = world.path_dir / "msiexec";
    // The script writes the argument count and then each argument on its own line to a ".part"
    // file, then renames it. The record appears only when complete, so the test never reads it
    // half-written.
    std::ofstream(installer) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > "
                             << shell_quoted(record.string() + ".part") << " && mv " << shell_quoted(record.string() + ".part")
                             << " " << shell_quoted(record) << "\n";
    // owner_all includes execute, so PATH lookup can start the script.
    std::filesystem::permissions(installer, std::filesystem::perms::owner_all);

    HostRun run = run_host(world, {version_request, install_request(server.url("/good.msi")), version_request});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines, std::vector<std::string>{version_reply});  // no reply after the install
    // The installer runs apart from the host, so the record is awaited for up to 200 × 50 ms = 10
    // s.
    for (int i = 0; i < 200 && !std::filesystem::exists(record); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::vector<std::string> arguments = read_lines(record);
    // Exactly "2", "/i" and the package path: a temp path with a space must stay one argument.
    ASSERT_EQ(arguments.size(), 3u);
    EXPECT_EQ(arguments[0], "2");
    EXPECT_EQ(arguments[1], "/i");
    const std::filesystem::path package = arguments[2];
    EXPECT_EQ(package.parent_path(), world.temp);
    // The package handed over must be the very bytes the publisher signed. It stays in temp, as
    // the installer still needs it, so temp is not checked for emptiness here.
    EXPECT_EQ(platform::read_regular_file(package), platform::read_regular_file(dir / "publisher.msi"));
}

// The page's download goes to the update server over HTTPS; a redirect may not lead it off HTTPS.
TEST_F(AppUpdateTest, RedirectsAreFollowedToHttpsButNotToPlainHttp) {
    if (!trust_test_root()) GTEST_SKIP() << "no private mount namespace on this machine";
    // Builds one member of the routes object, "path":{"kind":"value"}, with every part
    // JSON-quoted.
    auto route = [](const std::string& path, const std::string& kind, const std::string& value) {
        return ipc::json_string(path) + ":{" + ipc::json_string(kind) + ":" + ipc::json_string(value) + "}";
    };
    // Routes: a signed file, a relative redirect to it on the same HTTPS server, and an absolute
    // redirect to the plain-HTTP copy.
    LoopbackHttpsServer https(dir / "https", pki, "Test Root",
                              "{" + route("/good.msi", "file", pki.package("publisher").string()) + "," +
                                  route("/to-https.msi", "location", "/good.msi") + "," +
                                  route("/to-http.msi", "location", server.url("/good.msi")) + "}");

    HostRun run = run_host(world, {
                                      install_request(https.url("/good.msi")),
                                      install_request(https.url("/to-https.msi")),
                                      install_request(https.url("/to-http.msi")),
                                      version_request,
                                  });

    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 4u);
    // The server is trusted and a redirect on HTTPS is followed: both packages pass the check.
    EXPECT_EQ(run.lines[0], passed_the_check);
    EXPECT_EQ(run.lines[1], passed_the_check);
    const std::string fetch_failed(app::update_text::download_failed);
    EXPECT_EQ(run.lines[2].rfind(R"({"err":")" + fetch_failed, 0), 0u) << run.lines[2];
    // Zero hits shows the redirect to plain HTTP was refused before any request was sent, not
    // after fetching.
    EXPECT_EQ(server.hits("/good.msi"), 0);  // the plain-HTTP copy was never asked for
    EXPECT_EQ(run.lines[3], version_reply);
    EXPECT_TRUE(entries_of(world.temp).empty());
}

// HTTPS is allowed for any host. Plain HTTP is allowed only when the host is exactly a loopback
// name or address, with or without a port; host names compare without regard to case. Suffixes,
// user-info tricks and "localhost" in the path are all refused.
TEST(AppUpdateDownload, PlainHttpOnlyToTheLoopbackHostItself) {
    struct Case {
        const char* url;
        bool allowed;
    };
    for (const Case& c : {Case{"https://updates.example.com/Hourloom.msi", true},
                          Case{"http://127.0.0.1:8080/x.msi", true},
                          Case{"http://localhost/x.msi", true},
                          Case{"http://LOCALHOST:8080/x.msi", true},
                          Case{"http://[::1]:8080/x.msi", true},
                          Case{"http://localhost.evil.example/x.msi", false},
                          Case{"http://localhost.evil.example:8080/x.msi", false},
                          Case{"http://localhostx/x.msi", false},
                          Case{"http://127.0.0.1.evil.example/x.msi", false},
                          Case{"http://localhost@evil.example/x.msi", false},
                          Case{"http://evil.example/localhost/x.msi", false}}) {
        Status allowed = platform::check_update_url(c.url);
        EXPECT_EQ(allowed.ok(), c.allowed) << c.url;
        // The text is checked only when both sides agree on a refusal, so an unexpected acceptance
        // is reported once, by the check above.
        if (!c.allowed && !allowed.ok()) {
            EXPECT_EQ(allowed.error(), "nur HTTPS-Adressen sind erlaubt") << c.url;
        }
    }
}

TEST(AppUpdateDownload, ATrickleAndAnEndlessBodyAreCutOffWithTheirOwnTextsAndLeaveNothing) {
    ScratchDir dir;
    const auto temp = dir / "Temp";
    std::filesystem::create_directories(temp);
    // Downloads go to TMPDIR, pointed here at temp for this test's scope so leftovers can be
    // checked.
    ScopedEnv tmpdir("TMPDIR", temp.string());
    LoopbackHttpServer server;
    // 64 KiB = 65,536 bytes. The 1.5 s total bound lies far below the roughly 10 s the trickle
    // body needs.
    constexpr std::size_t cap = 64 * std::size_t{1024};
    const platform::FetchLimits limits{std::chrono::milliseconds(1500), cap};
    // A body of exactly the cap is downloaded and then refused as unsigned, since its bytes hold
    // no signature.
    server.serve("/small.msi", std::string(cap, 'p'));  // exactly the cap: fetched, then refused unsigned
    // One byte over the cap, announced in Content-Length.
    server.serve("/announced.msi", std::string(cap + 1, 'p'));
    server.serve_unannounced("/huge.msi", std::string(16 * cap, 'p'));
    // Without a length the sink alone counts: the cap is taken, one byte more is not.
    server.serve_unannounced("/unannounced-cap.msi", std::string(cap, 'p'));
    server.serve_unannounced("/unannounced-cap-plus-one.msi", std::string(cap + 1, 'p'));
    // 100 bytes, one per 100 ms: data keeps arriving, so only the bound on total time can end the
    // download.
    server.serve_trickle("/trickle.msi", 100, std::chrono::milliseconds(100));

    struct Case {
        const char* path;
        std::string_view text;
    };
    for (const Case& c : {Case{"/small.msi", app::update_text::not_signed},
                          Case{"/announced.msi", app::update_text::download_too_large},
                          Case{"/huge.msi", app::update_text::download_too_large},
                          Case{"/unannounced-cap.msi", app::update_text::not_signed},
                          Case{"/unannounced-cap-plus-one.msi", app::update_text::download_too_large},
                          Case{"/trickle.msi", app::update_text::download_too_slow}}) {
        const auto start = std::chrono::steady_clock::now();
        // Calls the install step directly with the small limits, without a host process.
        Status installed = app::install_update_package(server.url(c.path), limits);
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_FALSE(installed.ok()) << c.path;
        EXPECT_EQ(installed.error(), c.text) << c.path;
        // Every refusal, including the cut-off ones, must leave temp empty.
        EXPECT_TRUE(entries_of(temp).empty()) << c.path;
        if (c.text == app::update_text::download_too_slow) {
            // Bytes kept arriving, yet the download ended at its bound (the whole body takes 10 s).
            EXPECT_GE(took, limits.total_time);
            // The upper bound shows the download was cut off and did not wait for the whole 10 s
            // body.
            EXPECT_LT(took, std::chrono::seconds(8));
        }
    }
}

}  // namespace
}  // namespace hourloom::testing
