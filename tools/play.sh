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
window"); this one clicks PLAY, then presses Escape:
  cd build/examples/demo
  printf '60 mouse 512 504\n70 button 0 down\n71 button 0 up\n300 key 1 down\n' > moves.txt
  ../../marvenne-headless --frames 600 --events moves.txt --record out
  cat Log.txt
out/ then holds the frames drawn, the sounds played and the message boxes
shown; ../../marvenne-headless --help lists the options.
TEXT
fi
exit "$status"
