#!/usr/bin/env bash
# Installs what is missing, builds the engine and the demo game, and plays it.
# Afterwards it shows Log.txt, the transcript the demo's scripts wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARVENNE_TESTS=OFF -DMARVENNE_BENCHMARKS=OFF
cmake --build build -j "$(nproc)"
GAME_DIR=build/examples/demo
mkdir -p "$GAME_DIR"
cd "$GAME_DIR"
rm -f Log.txt
status=0
../../marvenne || status=$?
if [ -f Log.txt ]; then
  echo "--- Log.txt: what the demo's scripts did ---"
  cat Log.txt
fi
exit "$status"
