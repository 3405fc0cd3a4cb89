#!/usr/bin/env bash
# Ticks per second of particules-replay: the best of three runs of TICKS
# ticks (default 20,000) writing the state table, creation included.
# Usage: bench/replay_rate.sh [BUILD_DIR] [TICKS]
set -euo pipefail
build=${1:-build}
ticks=${2:-20000}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
best=""
for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$build/tools/replay/particules-replay" --ticks "$ticks" --state "$out"
    end=$(date +%s.%N)
    best=$(awk -v b="$best" -v t="$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')" \
        'BEGIN { if (b == "" || t < b) print t; else print b }')
done
awk -v n="$ticks" -v t="$best" 'BEGIN { printf "%d ticks in %.3f s: %.0f ticks per second\n", n, t, n / t }'
