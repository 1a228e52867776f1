#!/usr/bin/env bash
# Cross-compiles the Windows core (library, hourloom-ipc.exe, the native tests) with MinGW-w64.
# SQLite and the Brotli decoder are built from Debian's own source packages, fetched through a
# deb-src list made here from the machine's apt sources; the system's apt setup is not touched.
# The WebView2 window is not built here.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${HOURLOOM_WINDOWS_BUILD:-$root/build/windows}
deps=$build/deps
mkdir -p "$deps"

# --- Debian source packages -------------------------------------------------------------------
apt_dir=$deps/apt
fetch_sources() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts"
  : > "$apt_dir/sources.list"
  : > "$apt_dir/parts/deb-src.sources"
  # The same entries as the machine's own, as deb-src (deb822 files and one-line lists).
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >> "$apt_dir/parts/deb-src.sources"
    echo >> "$apt_dir/parts/deb-src.sources"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $f ]] || continue
    sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$f" >> "$apt_dir/sources.list"
  done
  apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
            -o "Dir::State::Lists=$apt_dir/lists" -o "APT::Sandbox::User=root")
  apt-get "${apt_opts[@]}" update -q >/dev/null
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  for package in sqlite3 brotli; do
    # The newest version first; a mirror without the update pool still has the release's own.
    (cd "$deps" && apt-get "${apt_opts[@]}" source --download-only -q "$package" >/dev/null 2>&1) ||
      (cd "$deps" && apt-get "${apt_opts[@]}" source --download-only -q "$package/$codename" >/dev/null)
  done
}

unpack() {  # <package> <folder>
  local dsc
  dsc=$(ls "$deps"/"$1"_*.dsc | sort -V | tail -n 1)
  rm -rf "$2"
  # Debian's patches (security fixes included) are applied as the package build would.
  dpkg-source --no-check -x "$dsc" "$2" >/dev/null
}

if [[ ! -f $deps/sqlite/sqlite3.c || ! -f $deps/brotli/c/dec/decode.c ]]; then
  fetch_sources
  unpack sqlite3 "$deps/sqlite3-src"
  unpack brotli "$deps/brotli"
  # The amalgamation is generated from the full source tree (this step needs tclsh).
  rm -rf "$deps/sqlite-build" && mkdir -p "$deps/sqlite-build"
  (cd "$deps/sqlite-build" && "$deps/sqlite3-src/configure" --disable-tcl >/dev/null &&
     make -j4 sqlite3.c >/dev/null)
  mkdir -p "$deps/sqlite"
  cp "$deps/sqlite-build/sqlite3.c" "$deps/sqlite-build/sqlite3.h" "$deps/sqlite-build/sqlite3ext.h" "$deps/sqlite/"
fi

# The JSON library is header-only: its headers alone, so no other system header is seen.
mkdir -p "$deps/include"
if ! diff -rq /usr/include/nlohmann "$deps/include/nlohmann" >/dev/null 2>&1; then
  rm -rf "$deps/include/nlohmann" && cp -r /usr/include/nlohmann "$deps/include/"
fi

# The asset generator runs during the build, so it is built for this machine.
host_tool=$deps/host/hourloom-embed-assets
if [[ ! -x $host_tool || src/assets/generator/embed_assets.cpp -nt $host_tool ]]; then
  mkdir -p "$deps/host"
  g++ -std=c++20 -O2 -o "$host_tool" src/assets/generator/embed_assets.cpp \
    $(pkg-config --cflags --libs libbrotlienc)
fi

cmake --preset windows -B "$build" \
  -DHOURLOOM_SQLITE_AMALGAMATION="$deps/sqlite" \
  -DHOURLOOM_BROTLI_SOURCE="$deps/brotli" \
  -DHOURLOOM_JSON_INCLUDE="$deps/include" \
  -DHOURLOOM_HOST_EMBED_ASSETS="$host_tool" \
  ${HOURLOOM_UI_DIST:+-DHOURLOOM_UI_DIST="$HOURLOOM_UI_DIST"} \
  $(command -v ccache >/dev/null && echo -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_DIR=${CCACHE_DIR:-$deps/ccache}  # kept inside the build folder
# CI has the machine to itself; a developer's machine is shared.
jobs=${HOURLOOM_BUILD_JOBS:-$([[ ${CI:-} == true ]] && nproc || echo 4)}
cmake --build "$build" -j "$jobs"
