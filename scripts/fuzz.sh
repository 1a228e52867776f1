#!/usr/bin/env bash
# Builds the fuzz target (fuzz preset, clang) and runs it on the seed corpus for a bounded time.
# Fails on a crash, a sanitizer report, a timeout or a reply that is not valid JSON (the target
# aborts on those). FUZZ_SECONDS sets the time (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target request_fuzzer

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/tmp" build/artifacts/fuzz
# New inputs go to a scratch corpus; the seeds in the repository stay as they are.
export TMPDIR="$work/tmp"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
./build/fuzz/tests/fuzz/request_fuzzer "$work/corpus" tests/fuzz/corpus \
  -dict=tests/fuzz/request.dict -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix=build/artifacts/fuzz/ || status=$?
if (( status != 0 )); then
  echo "fuzz: the target failed (status $status); the input is in build/artifacts/fuzz/" >&2
  exit "$status"
fi
echo "fuzz: no finding in ${seconds} s"
