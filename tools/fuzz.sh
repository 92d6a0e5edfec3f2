#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address and undefined-behaviour
# sanitizers) and runs each for a bounded time. A crash, sanitizer report,
# timeout or out-of-memory fails the script; the input is kept under
# build-fuzz/findings/<target>/.
#   FUZZ_SECONDS  time per target (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${FUZZ_SECONDS:-60}
BUILD=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DMARVENNE_FUZZ=ON -DMARVENNE_SANITIZE=ON -DMARVENNE_BENCHMARKS=OFF >/dev/null
targets=()
for src in tests/fuzz/*_fuzz.cpp; do
  [ -e "$src" ] || continue
  targets+=("$(basename "$src" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then echo "no fuzz targets"; exit 0; fi
cmake --build "$BUILD" -j "$(nproc)" --target "${targets[@]}"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
status=0
for t in "${targets[@]}"; do
  corpus="$BUILD/corpus/$t"
  findings="$BUILD/findings/$t"
  mkdir -p "$corpus" "$findings"
  echo "== $t (${SECONDS_PER_TARGET}s)"
  # Each target runs in its own scratch directory: targets write files there
  # (memory-backed when possible), and it goes afterwards even when the
  # target crashed or the script was interrupted.
  work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
  trap 'rm -rf "$work"' EXIT
  if ! (cd "$work" && MARVENNE_FUZZ_SCRATCH="$work" "$OLDPWD/$BUILD/tests/$t" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 \
        -rss_limit_mb=2048 -artifact_prefix="$OLDPWD/$findings/" -print_final_stats=1 "$OLDPWD/$corpus" \
        >"$OLDPWD/$findings/last_run.log" 2>&1); then
    echo "FAILED: $t (see $findings/)"; tail -40 "$findings/last_run.log"; status=1
  else
    grep -E "^Done|stat::number_of_executed_units" "$findings/last_run.log" || true
  fi
  rm -rf "$work"
done
exit $status
