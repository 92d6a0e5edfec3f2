#!/usr/bin/env bash
# Installs what is missing, builds the engine and the demo game, and plays it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARVENNE_TESTS=OFF -DMARVENNE_BENCHMARKS=OFF
cmake --build build -j "$(nproc)"
GAME_DIR=build/examples/demo
mkdir -p "$GAME_DIR"
cd "$GAME_DIR"
exec ../../marvenne
