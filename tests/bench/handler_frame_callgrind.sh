#!/usr/bin/env bash
# Instructions per object per frame of handler_frame_bench under callgrind:
# each workload's firing frame, its steady frame and the difference.
# Usage: tests/bench/handler_frame_callgrind.sh BUILD_DIR [BENCHMARK_FILTER]
set -euo pipefail
build=${1:?build directory}
filter=${2:-.}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --collect-atstart=yes --dump-instr=no \
    --callgrind-out-file="$out/cg.%p" \
    "$build/tests/handler_frame_bench" --benchmark_filter="$filter" >"$out/log" 2>&1 ||
    { cat "$out/log"; exit 1; }
printf "%-24s %10s %10s %10s\n" workload fire steady handler
for f in "$out"/cg.*.*; do
    desc=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
    total=$(sed -n 's/^summary: //p;s/^totals: //p' "$f" | head -1)
    echo "$desc $total"
done | awk '
    {
        split($1, part, "/"); name = part[1]; kind = part[2]
        split($2, fr, "="); split($3, ob, "=")
        per[name, kind] = $4 / (fr[2] * ob[2]); names[name] = 1
    }
    END {
        for (n in names)
            printf "%-24s %10.0f %10.0f %10.0f\n", n, per[n, "fire"], per[n, "steady"],
                   per[n, "fire"] - per[n, "steady"]
    }' | sort
