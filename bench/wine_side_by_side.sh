#!/usr/bin/env bash
# The Windows program under Wine beside a plain Win32 program that steps
# the same animation in memory and copies the whole frame with one
# SetDIBitsToDevice a tick (plain_win32.cpp): each in an Xvfb of its own
# with openbox and a Wine prefix of its own, started together, and the
# ratio of the exact CPU time (/proc/PID/schedstat) of all of each
# prefix's processes over SECONDS seconds (default 10), after 5 s to
# settle; PAIRS pairs (default 3), and the median of their ratios. Beside
# them, Wine's floor: a third prefix that runs Wine's own notepad, which
# waits for input, costs what any program costs there doing nothing.
#
# Usage: bench/wine_side_by_side.sh [WIN32_BUILD_DIR] [SECONDS] [PAIRS]
set -euo pipefail
build=${1:-build-win32}
seconds=${2:-10}
pairs=${3:-3}
for program in "$build/app/particules.exe" "$build/bench/plain_win32.exe"; do
    [ -f "$program" ] || { echo "no $program: cmake --preset win32 && cmake --build --preset win32" >&2; exit 2; }
done

scratch=$(mktemp -d)
servers=()
stop() {
    for prefix in "$scratch/measured" "$scratch/plain" "$scratch/floor"; do
        [ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    done
    for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    servers=()
}
trap 'stop; rm -rf "$scratch"' EXIT
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# A new prefix takes a minute to set up: each is made once, before the
# pairs.
for name in measured plain floor; do
    WINEPREFIX="$scratch/$name" wineboot -i > /dev/null 2>&1
    WINEPREFIX="$scratch/$name" wineserver -w
done

# run NAME PROGRAM: PROGRAM under Wine in prefix NAME, in a new Xvfb with
# openbox.
run() {
    local name=$1 program=$2 number
    exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
    servers+=($!)
    read -r -u 3 number
    DISPLAY=":$number" openbox --sm-disable > /dev/null 2>&1 &
    servers+=($!)
    sleep 1
    DISPLAY=":$number" WINEPREFIX="$scratch/$name" wine "$program" > /dev/null 2>&1 &
}

# The CPU time so far, in nanoseconds, of every process of prefix NAME.
prefix_ns() {
    local name=$1 total=0 pid
    for pid in $(pgrep -f . || true); do
        if { tr '\0' '\n' < "/proc/$pid/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$scratch/$name"; then
            total=$((total + $(awk '{ print $1 }' "/proc/$pid/schedstat" 2>/dev/null || echo 0)))
        fi
    done
    echo "$total"
}

ratios=()
for ((pair = 1; pair <= pairs; pair++)); do
    run measured "$build/app/particules.exe"
    run plain "$build/bench/plain_win32.exe"
    run floor notepad
    sleep 5
    m0=$(prefix_ns measured)
    p0=$(prefix_ns plain)
    f0=$(prefix_ns floor)
    sleep "$seconds"
    m1=$(prefix_ns measured)
    p1=$(prefix_ns plain)
    f1=$(prefix_ns floor)
    ratio=$(awk -v m=$((m1 - m0)) -v p=$((p1 - p0)) -v f=$((f1 - f0)) -v s="$seconds" 'BEGIN {
        printf "%.3f", m / p
        printf "pair: particules.exe %.2f %% of a core, plain_win32.exe %.2f %%, ratio %.3f; the floor (notepad) %.2f %%\n", m / s / 1e7, p / s / 1e7, m / p, f / s / 1e7 > "/dev/stderr"
    }')
    ratios+=("$ratio")
    stop
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "particules.exe against plain_win32.exe under Wine: median ratio ${median} over ${pairs} pairs of ${seconds} s (${ratios[*]})"
