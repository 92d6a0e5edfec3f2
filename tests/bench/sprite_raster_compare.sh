#!/usr/bin/env bash
# CPU per sprite per frame on a software rasterizer, this engine against LOVE
# (Debian's `love`, installed here only to measure against), drawing the same
# sprites: N copies of one 16 x 16 picture at the same size and spread over an
# 800 x 600 window, for the same number of frames, each engine under its own
# Xvfb with single-threaded llvmpipe. Both sides time their own frames with the
# process CPU clock, after the same warm-up.
#
#   tests/bench/sprite_raster_compare.sh [path/to/sprite_raster_bench]
#
# The bench comes from a build with -DMARVENNE_BENCHMARKS=ON (build-rel by
# default). CASES overrides the cases: "sprites:tenths_px:alpha ...".
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bench="${1:-$here/../../build-rel/tests/sprite_raster_bench}"
cases="${CASES:-1000:225:0 1000:225:1 10000:225:0 10000:225:1 1000:480:1 10000:480:0 10000:480:1}"
frames=60  # the bench's own iteration count
warm=10

[ -x "$bench" ] || { echo "no bench at $bench: build with -DMARVENNE_BENCHMARKS=ON" >&2; exit 1; }
need=()
command -v love >/dev/null || need+=(love)
command -v xvfb-run >/dev/null || need+=(xvfb xauth)
if [ ${#need[@]} -gt 0 ]; then
    apt-get install -y "${need[@]}" >/dev/null || { apt-get update >/dev/null && apt-get install -y "${need[@]}" >/dev/null; }
fi

game="$(mktemp -d)"
trap 'rm -rf "$game"' EXIT
cat >"$game/conf.lua" <<'EOF'
function love.conf(t)
    t.window.width, t.window.height, t.window.vsync = 800, 600, 0
    t.modules.audio, t.modules.sound, t.modules.joystick, t.modules.physics = false, false, false, false
end
EOF
cat >"$game/main.lua" <<EOF
local sprites, side, alpha, frames, warm
local image, shown, started = nil, 0, 0
function love.load(args)
    sprites, side, alpha = tonumber(args[1]), tonumber(args[2]) / 10, tonumber(args[3]) ~= 0
    frames, warm = $frames, $warm
    local data = love.image.newImageData(16, 16)
    for y = 0, 15 do
        for x = 0, 15 do
            local dx, dy = x + 0.5 - 8, y + 0.5 - 8
            local edge = math.min(math.max((8 - math.sqrt(dx * dx + dy * dy)) * 128, 0), 255)
            data:setPixel(x, y, 230 / 255, (120 + y * 6) / 255, (40 + x * 8) / 255, alpha and math.floor(edge) / 255 or 1)
        end
    end
    image = love.graphics.newImage(data)
end
function love.draw()
    if shown == warm then started = os.clock() end
    if shown == warm + frames then
        io.write(string.format("cpu_us_per_sprite=%.4f %s\n", (os.clock() - started) * 1e6 / frames / sprites,
                               select(2, love.graphics.getRendererInfo()) or ""))
        io.flush()
        love.event.quit()
        return
    end
    local s = side / 16
    for i = 0, sprites - 1 do
        love.graphics.draw(image, (i * 37) % 800 - side / 2, (i * 53) % 600 - side / 2, 0, s, s)
    end
    shown = shown + 1
end
EOF

run() { LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1024x768x24" "$@" 2>/dev/null; }
figure() { grep -o 'cpu_us_per_sprite=[0-9.]*' | head -1 | cut -d= -f2; }

echo "renderer: $(run glxinfo -B 2>/dev/null | grep -m1 'renderer string' | cut -d: -f2- || true)"
printf '%-8s %-8s %-6s %12s %12s %8s\n' sprites px alpha "ours us" "love us" ratio
for c in $cases; do
    IFS=: read -r n tenths alpha <<<"$c"
    ours=$(SDL_VIDEODRIVER=x11 run "$bench" --benchmark_filter="sprites:$n/tenths_px:$tenths/alpha:$alpha/" | figure)
    theirs=$(run love "$game" "$n" "$tenths" "$alpha" | figure)
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "?" }')
    printf '%-8s %-8s %-6s %12s %12s %8s\n' "$n" "$(awk -v t="$tenths" 'BEGIN{print t/10}')" "$alpha" "$ours" "$theirs" "$ratio"
done
