#pragma once
// install_update_msi: fetch the package, check its signer, hand it to the installer and quit.
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "platform/update_fetch.hpp"

namespace hourloom::app {

// The expected signer of update packages (the common name of the signing certificate).
inline constexpr std::string_view update_publisher = HOURLOOM_UPDATE_PUBLISHER;

// The texts the page receives when the update cannot go ahead.
namespace update_text {
inline constexpr std::string_view download_failed = "Das Update konnte nicht heruntergeladen werden: ";
inline constexpr std::string_view download_too_slow =
    "Das Herunterladen des Updates hat zu lange gedauert und wurde abgebrochen. Bitte versuche es "
    "später erneut.";
inline constexpr std::string_view download_too_large =
    "Das Update-Paket ist zu groß. Das Herunterladen wurde abgebrochen.";
inline constexpr std::string_view not_signed =
    "Das Update-Paket ist nicht signiert. Die Installation wurde abgebrochen.";
inline constexpr std::string_view signature_invalid =
    "Die Signatur des Update-Pakets ist ungültig. Die Installation wurde abgebrochen.";
inline constexpr std::string_view signature_unchecked =
    "Die Signatur des Update-Pakets konnte nicht geprüft werden: ";
inline constexpr std::string_view revocation_unknown =
    "Die Signatur des Update-Pakets konnte nicht vollständig geprüft werden, weil die Sperrliste "
    "des Zertifikats nicht erreichbar ist. Die Installation wurde abgebrochen. Bitte versuche es "
    "später erneut.";
// Followed by the expected publisher and wrong_publisher_end.
inline constexpr std::string_view wrong_publisher_start = "Das Update-Paket ist nicht von „";
inline constexpr std::string_view wrong_publisher_end = "“ signiert. Die Installation wurde abgebrochen.";
}  // namespace update_text

// Returns only on failure; after a successful installer start the process has ended (status 0).
Status install_update_msi(const std::string& url);

// The same with other bounds for the download (tests use small ones).
Status install_update_package(const std::string& url, const platform::FetchLimits& limits);

}  // namespace hourloom::app
