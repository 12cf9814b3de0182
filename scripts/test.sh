#!/usr/bin/env bash
# Builds everything from scratch with AddressSanitizer and UndefinedBehaviorSanitizer, runs
# every test, builds the fuzz targets with clang and runs each on its corpus, and checks the
# formatting. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
fuzz_seconds=${ZT_FUZZ_SECONDS:-30}
"$root/scripts/deps.sh"

echo "== formatting"
mapfile -t sources < <(cd "$root" && git ls-files -co --exclude-standard -- '*.cpp' '*.h')
(cd "$root" && clang-format --dry-run --Werror "${sources[@]}")

echo "== build (sanitizers)"
build="$root/build-test"
rm -rf "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZT_SANITIZE=ON -DZT_BENCH=ON
cmake --build "$build" -j "$jobs"

echo "== tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 300)

echo "== fuzz targets"
fuzz="$root/build-fuzz"
rm -rf "$fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZT_FUZZ=ON -DZT_TESTS=OFF >/dev/null
cmake --build "$fuzz" -j "$jobs" --target fuzzers
# The targets run side by side, each on its own seed corpus and a scratch corpus.
pids=()
names=()
logs=$(mktemp -d)
for target in "$fuzz"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$root/tests/fuzz/corpus/${name%_fuzz}"
  mkdir -p "$logs/$name.corpus"
  echo "-- $name (${fuzz_seconds}s)"
  "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=0 "$logs/$name.corpus" "$corpus" >"$logs/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "!! ${names[$i]} failed:"
    tail -50 "$logs/${names[$i]}.log"
    failed=1
  fi
done
rm -rf "$logs"
[ "$failed" -eq 0 ] || exit 1
echo "fuzz targets: all ran clean"
