/*
 * Downloads an update package into a temporary file, checks that its signature is valid and its
 * signer equals update_publisher, then starts the installer and ends the process. The steps run in
 * that order, and each failure returns an error built from the update_text messages. A failure
 * after the download deletes the temporary file, so nothing is left on disk.
 */
#include "app/app_update.hpp"

#include <cstdio>
#include <filesystem>

#include "platform/os_error.hpp"
#include "platform/process.hpp"
#include "platform/signature_check.hpp"
#include "platform/temp_file.hpp"
#include "platform/update_fetch.hpp"

namespace hourloom::app {
namespace {

constexpr std::string_view package_prefix = "hourloom-update-";
constexpr std::string_view package_suffix = ".msi";

// Uses the error_code overload, so a failed removal during cleanup is ignored rather than thrown.
void remove_file(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

Error download_error(const std::string& detail) {
    return make_error(std::string(update_text::download_failed) + detail);
}

// Only too_slow and too_large get their own messages; every other outcome becomes download_failed
// followed by the fetch's detail text.
Error fetch_error(const platform::Fetched& fetched) {
    switch (fetched.outcome) {
        case platform::Fetched::Outcome::too_slow:
            return make_error(std::string(update_text::download_too_slow));
        case platform::Fetched::Outcome::too_large:
            return make_error(std::string(update_text::download_too_large));
        default:
            return download_error(fetched.detail);
    }
}

// Fetches the package into a new temporary file; the file is gone again when this fails.
Result<std::filesystem::path> download_package(const std::string& url, const platform::FetchLimits& limits) {
    // The URL is checked before any file is created, so a rejected URL leaves nothing behind.
    if (auto allowed = platform::check_update_url(url); !allowed) return download_error(allowed.error());
    // Partial packages of a run that was killed while it downloaded.
    platform::remove_stale_temp_files(package_prefix, package_suffix);
    auto file = platform::create_temp_file(package_prefix, package_suffix);
    if (!file) return download_error(file.error());
    platform::Fetched fetched = platform::fetch_url(url, file->stream, limits);
    // A close failure replaces the outcome only when the fetch itself succeeded, so an earlier
    // fetch error keeps its own detail.
    if (std::fclose(file->stream) != 0 && fetched.ok()) fetched = {platform::Fetched::Outcome::failed, platform::last_os_error_text()};
    if (!fetched.ok()) {
        remove_file(file->path);
        return fetch_error(fetched);
    }
    return file->path;
}

// A verified signature from another signer yields wrong_publisher_start, the expected name and
// wrong_publisher_end.
Status check_publisher(const std::filesystem::path& package) {
    platform::SignatureCheck check = platform::check_package_signature(package);
    switch (check.status) {
        case platform::SignatureStatus::verified:
            if (check.signer == update_publisher) return {};
            return make_error(std::string(update_text::wrong_publisher_start) +
                              std::string(update_publisher) + std::string(update_text::wrong_publisher_end));
        case platform::SignatureStatus::no_signature:
            return make_error(std::string(update_text::not_signed));
        case platform::SignatureStatus::invalid:
            return make_error(std::string(update_text::signature_invalid));
        case platform::SignatureStatus::revocation_unknown:
            return make_error(std::string(update_text::revocation_unknown));
        // Unchecked breaks out to the final return, which appends the check's detail to
        // signature_unchecked.
        case platform::SignatureStatus::unchecked:
            break;
    }
    return make_error(std::string(update_text::signature_unchecked) + check.detail);
}

}  // namespace

// Uses default-constructed download limits.
Status install_update_msi(const std::string& url) { return install_update_package(url, platform::FetchLimits{}); }

Status install_update_package(const std::string& url, const platform::FetchLimits& limits) {
    auto package = download_package(url, limits);
    if (!package) return std::move(package).take_error();
    if (auto trusted = check_publisher(*package); !trusted) {
        remove_file(*package);
        return trusted;
    }
    // The package is removed on every failure path, but kept once the installer has started, since
    // it reads that file.
    if (auto started = platform::start_installer(*package); !started) {
        // The verified file is of no further use when no installer reads it.
        remove_file(*package);
        return started;
    }
    // Reached only after a started installer; ends the process with status 0, so a success never
    // returns.
    platform::end_process_now(0);
}

}  // namespace hourloom::app
