#!/usr/bin/env bash
# Runs the Windows core's native tests under Wine, in a Wine prefix of its own inside the build
# folder. Build first with scripts/build-windows.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${HOURLOOM_WINDOWS_BUILD:-$PWD/build/windows}
wine_bin=/usr/lib/wine
[[ -x $wine_bin/wine64 ]] || { echo "wine64 is missing (scripts/install-deps.sh --test)" >&2; exit 1; }
[[ -f $build/tests/hourloom_tests.exe ]] || { echo "no Windows build in $build" >&2; exit 1; }

export PATH=$wine_bin:$PATH
export WINEPREFIX=$build/wine-prefix
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko installer prompts: the tests need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

# One server for the whole run, so that each test process starts quickly; on the first run it
# makes the prefix (wineboot is a Windows program of Wine's, started through wine64).
mkdir -p "$WINEPREFIX"
wineserver -p
wine64 wineboot --init >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

# Test certificates and signed programs for the WinVerifyTrust tests, made here with openssl and
# osslsigncode (the Windows side only verifies).
fixtures=$build/signature-fixtures
rm -rf "$fixtures" && mkdir -p "$fixtures"
(
  cd "$fixtures"
  cat > ext.cnf <<'CNF'
[leaf]
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=codeSigning
subjectKeyIdentifier=hash
authorityKeyIdentifier=keyid
CNF
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -keyout root.key -out root.pem \
    -subj "/CN=Hourloom Test Root" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  openssl x509 -in root.pem -outform DER -out root.der
  for signer in publisher:"Hourloom Software" other:"Someone Else"; do
    name=${signer%%:*} subject=${signer#*:}
    openssl req -newkey rsa:2048 -nodes -keyout "$name.key" -out "$name.csr" -subj "/CN=$subject" 2>/dev/null
    openssl x509 -req -days 2 -in "$name.csr" -CA root.pem -CAkey root.key -CAcreateserial \
      -out "$name.pem" -extfile ext.cnf -extensions leaf 2>/dev/null
  done
  cp "$build/tests/fake-msiexec.exe" unsigned.exe
  sign() { osslsigncode sign -certs "$1.pem" -key "$1.key" "${@:4}" -in "$2" -out "$3" >/dev/null; }
  sign publisher unsigned.exe signed.exe
  sign other unsigned.exe other.exe
  # A nested signature by the expected publisher under another primary signer.
  sign publisher other.exe nested.exe -nest
  # One byte of the signed program changed after signing.
  cp signed.exe tampered.exe
  printf '\x90' | dd of=tampered.exe bs=1 seek=1100 conv=notrunc 2>/dev/null
)
export HOURLOOM_SIGNATURE_FIXTURES
HOURLOOM_SIGNATURE_FIXTURES=$(wine64 winepath -w "$fixtures" | tr -d '\r')
export WINEPATH=  # the tests find their helpers beside themselves

# One at a time: the known-folder tests point the user's shell folders (one registry per prefix).
# Not run under Wine, for a reason of Wine's own: its WinVerifyTrust (Wine 8) accepts a chain that
# ends in a root missing from the trust store, where Windows answers CERT_E_UNTRUSTEDROOT.
not_under_wine='WindowsSignature.UntrustedRootDoesNotVerify'
ctest --test-dir "$build" --output-on-failure -E "^($not_under_wine)\$" "$@"
