#!/usr/bin/env bash
# Machine instructions per particle per tick of the tick pass at steady
# state (ticks 1,000 to 3,000 in the designed window, headless canvas
# included), counted by callgrind: the same count on every run of the same
# binary. Usage: bench/callgrind_tick.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
program="$build/bench/steady_ticks"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
valgrind --tool=callgrind --instr-atstart=no --toggle-collect=MeasuredTicks --callgrind-out-file="$out" "$program" 1000 3000 >/dev/null 2>&1
total=$(callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
ticks=2001
particles=10500
echo "instructions, ticks 1000 to 3000: $total"
awk -v t="$total" -v n="$ticks" -v p="$particles" 'BEGIN { printf "per particle per tick: %.1f\n", t / (n * p) }'
