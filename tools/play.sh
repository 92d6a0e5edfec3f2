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
if [ "$status" -ne 0 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
  cat >&2 <<'TEXT'
--- No display here (neither X11 nor Wayland): the game's window cannot open. ---
Without a display, play the demo with marvenne-headless, built beside marvenne.
Its player is a timeline of input by frame (README.md, "Running without a
window"); the demo's tour walks from the menu through the level and out:
  cd build/examples/demo
  ../../marvenne-headless --events ../../../examples/demo/tour.events --record tour
  cat Log.txt
tour/ then holds the frames drawn, the sounds played and the message boxes
shown; ../../marvenne-headless --help lists the options.
TEXT
fi
exit "$status"
