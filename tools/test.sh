#!/usr/bin/env bash
# Installs what is missing, builds under the address and undefined-behaviour
# sanitizers and runs every test.
#   JOBS  build and test jobs at once (default: one per processor)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
JOBS=${JOBS:-$(nproc)}
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARVENNE_SANITIZE=ON -DMARVENNE_BENCHMARKS=OFF -DMARVENNE_SHARED_ENGINE=ON
cmake --build build-test -j "$JOBS"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
# Fuzz targets first, so the test summary is the run's last word.
if [ -x tools/fuzz.sh ]; then bash tools/fuzz.sh; fi
ctest --test-dir build-test -j "$JOBS" --output-on-failure --timeout 300
