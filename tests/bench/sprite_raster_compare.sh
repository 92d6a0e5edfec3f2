#!/usr/bin/env bash
# CPU per sprite per frame on a software rasterizer, this engine against LOVE
# (Debian's `love`, installed here only to measure against), drawing the same
# sprites: N copies of one 16 x 16 picture at the same size and spread over an
# 800 x 600 window, for the same number of frames, each engine under its own
# Xvfb with single-threaded llvmpipe. Both sides time their own frames with the
# process CPU clock, after the same warm-up.
#
#   tests/bench/sprite_raster_compare.sh [path/to/sprite_raster_bench ...]
#
# The bench comes from a build with -DMARVENNE_BENCHMARKS=ON (build-rel by
# default); give two (say a build before a change and one after) to see them
# side by side. CASES overrides the cases: "sprites:tenths_px:alpha ...".
# Each figure is the least of ROUNDS runs (3), taken in turn, as the machine
# may be shared.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
benches=("$@")
[ ${#benches[@]} -gt 0 ] || benches=("$here/../../build-rel/tests/sprite_raster_bench")
rounds="${ROUNDS:-3}"
cases="${CASES:-1000:225:0 1000:225:1 10000:225:0 10000:225:1 1000:480:1 10000:480:0 10000:480:1}"
frames=60  # the bench's own iteration count
warm=10

for bench in "${benches[@]}"; do
    [ -x "$bench" ] || { echo "no bench at $bench: build with -DMARVENNE_BENCHMARKS=ON" >&2; exit 1; }
done
need=()
command -v love >/dev/null || need+=(love)
command -v xvfb-run >/dev/null || need+=(xvfb xauth)
if [ ${#need[@]} -gt 0 ]; then
    apt-get install -y "${need[@]}" >/dev/null ||
        { apt-get update >/dev/null && apt-get install -y "${need[@]}" >/dev/null; }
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
            local a = alpha and math.floor(edge) / 255 or 1
            data:setPixel(x, y, 230 / 255, (120 + y * 6) / 255, (40 + x * 8) / 255, a)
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
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }

echo "CPU us per sprite per frame, least of $rounds; ratio = ours / LOVE"
for i in "${!benches[@]}"; do echo "ours$((i + 1)): ${benches[$i]}"; done
header="$(printf '%-8s %-6s %-6s' sprites px alpha)"
for i in "${!benches[@]}"; do header+="$(printf ' %9s %7s' "ours$((i + 1))" ratio)"; done
echo "$header $(printf ' %9s' love)"
for c in $cases; do
    IFS=: read -r n tenths alpha <<<"$c"
    ours=()
    theirs=""
    for _ in $(seq "$rounds"); do
        for i in "${!benches[@]}"; do
            filter="sprites:$n/tenths_px:$tenths/alpha:$alpha/"
            v=$(SDL_VIDEODRIVER=x11 run "${benches[$i]}" --benchmark_filter="$filter" | figure)
            ours[$i]=$(least "${ours[$i]:-}" "$v")
        done
        theirs=$(least "$theirs" "$(run love "$game" "$n" "$tenths" "$alpha" | figure)")
    done
    line="$(printf '%-8s %-6s %-6s' "$n" "$(awk -v t="$tenths" 'BEGIN { print t / 10 }')" "$alpha")"
    for i in "${!benches[@]}"; do
        ratio=$(awk -v a="${ours[$i]}" -v b="$theirs" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "?" }')
        line+="$(printf ' %9s %7s' "${ours[$i]}" "$ratio")"
    done
    echo "$line $(printf ' %9s' "$theirs")"
done
