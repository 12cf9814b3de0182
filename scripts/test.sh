#!/usr/bin/env bash
# Builds everything from scratch with AddressSanitizer and UndefinedBehaviorSanitizer, runs
# every test, builds the fuzz targets and the tests with clang and runs each fuzz target on its
# corpus, runs the README's first command once on a fresh prefix, and checks the formatting.
# Exits non-zero on any failure. With CI set (as .ci/run sets it), a skipped test fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
fuzz_seconds=${ZT_FUZZ_SECONDS:-30}

# Each stage prints when it starts and, when the next begins or the run ends, how long it took.
stage_name=""
stage_start=0
end_stage() {
  [ -n "$stage_name" ] || return 0
  echo "-- $stage_name took $(($(date +%s) - stage_start)) s"
  stage_name=""
}
stage() {
  end_stage
  stage_name=$1
  stage_start=$(date +%s)
  echo "== $1 (started $(date -u +%H:%M:%S))"
}
trap end_stage EXIT

stage "packages"
"$root/scripts/deps.sh"

stage "formatting"
# Outside a checkout (an exported tree) the list comes from the tree itself.
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  listing=$(cd "$root" && git ls-files -co --exclude-standard -- '*.cpp' '*.h' '*.cc')
else
  listing=$(cd "$root" && find . \( -path './build*' -o -path './.cache' -o -path './.git' \
    -o -path './tests/fuzz/corpus' \) -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' \) -print)
fi
mapfile -t sources <<<"$listing"
if [ -z "$listing" ] || [ ${#sources[@]} -eq 0 ]; then
  echo "!! formatting: no source file found under $root" >&2
  exit 1
fi
echo "checking ${#sources[@]} files"
(cd "$root" && clang-format --dry-run --Werror "${sources[@]}")

stage "build (sanitizers)"
build="$root/build-test"
rm -rf "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZT_SANITIZE=ON -DZT_BENCH=ON
cmake --build "$build" -j "$jobs"

stage "tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
# Whole stacks for every allocation: tests/lsan.supp names functions of the system's libraries,
# which have no frame pointers.
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
ctest_log=$(mktemp)
status=0
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 300) | tee "$ctest_log" ||
  status=1
# CTest lists what did not run at its end; skipped tests are those marked "(Skipped)".
skipped=$(grep -E '^[[:space:]]*[0-9]+ - .*\(Skipped\)' "$ctest_log" || true)
rm -f "$ctest_log"
if [ -n "$skipped" ]; then
  echo "Skipped tests:"
  echo "$skipped"
  if [ -n "${CI:-}" ]; then
    echo "!! tests were skipped; CI runs every test" >&2
    status=1
  fi
fi
[ "$status" -eq 0 ] || exit 1

stage "build (clang: fuzz targets and tests)"
fuzz="$root/build-fuzz"
rm -rf "$fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZT_FUZZ=ON -DZT_TESTS=ON -DZT_BENCH=ON >/dev/null
# The tests are built here so that clang's warnings are seen too; they ran above.
cmake --build "$fuzz" -j "$jobs"

stage "fuzz targets"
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
if [ ${#pids[@]} -eq 0 ]; then
  echo "!! no fuzz target was built in $fuzz/fuzz" >&2
  exit 1
fi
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
echo "fuzz targets: all ${#pids[@]} ran clean"

stage "first run (scripts/run.sh on a fresh prefix)"
"$root/scripts/check_first_run.sh"

end_stage
