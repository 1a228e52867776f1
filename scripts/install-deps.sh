#!/usr/bin/env bash
# Installs the Debian packages the build needs (and, with --test, what the tests need). Idempotent.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev nlohmann-json3-dev libbrotli-dev libcurl4-openssl-dev libssl-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  osslsigncode  # checks the signature of an update package before it is installed
  nodejs npm ca-certificates fonts-noto-color-emoji
)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(googletest libgtest-dev openssl xvfb xauth xdotool
             x11-utils imagemagick chromium python3 dbus-x11 openbox poppler-utils valgrind)
  # The Windows core: cross compiler, Wine to run its tests, tclsh and dpkg-source for SQLite.
  packages+=(g++-mingw-w64-x86-64-posix wine64 tcl dpkg-dev)
  # Lint, sanitizer and fuzz builds: clang 14 with its sanitizer and libFuzzer runtimes.
  packages+=(clang-14 clang-format-14 clang-tidy-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A machine may bring its own node/npm outside Debian's packages.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
fi
read -r -a missing <<< "${missing[*]}"
if (( ${#missing[@]} )); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
