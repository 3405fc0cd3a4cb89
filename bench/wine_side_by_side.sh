#!/usr/bin/env bash
# The Windows program under Wine beside a plain Win32 program that steps
# the same animation in memory and copies the whole frame with one
# SetDIBitsToDevice a tick (plain_win32.cpp), and beside the floor of that
# work, in parts: Wine's own notepad, which waits for input and costs what
# any program costs there doing nothing; the plain program's 20 Hz clock
# and message loop alone (`plain_win32 clock`); and its clock with the
# tick pass, showing nothing (`plain_win32 step`). Each runs in an Xvfb of
# its own with openbox and a Wine prefix of its own, all started together;
# the exact CPU time (/proc/PID/task/*/schedstat, every thread's) of all of each prefix's
# processes over SECONDS seconds (default 10), after 5 s to settle; PAIRS
# rounds (default 3), and the medians.
#
# Beside them, particules.exe once more, minimised (xdotool, as openbox's
# task list does) once it shows.
#
# Wine's winebus service polls libSDL2's joysticks from a thread, at some
# 2 % of a core in every prefix, where libSDL2 is installed: the prefixes
# run without it, so that only the programs are measured.
#
# Usage: bench/wine_side_by_side.sh [WIN32_BUILD_DIR] [SECONDS] [PAIRS]
set -euo pipefail
build=${1:-build-win32}
seconds=${2:-10}
pairs=${3:-3}
for program in "$build/app/particules.exe" "$build/bench/plain_win32.exe"; do
    [ -f "$program" ] || { echo "no $program: cmake --preset win32 && cmake --build --preset win32" >&2; exit 2; }
done

names=(measured minimised plain step clock floor)
scratch=$(mktemp -d)
servers=()
stop() {
    for name in "${names[@]}"; do
        [ -d "$scratch/$name" ] && WINEPREFIX=$scratch/$name wineserver -k 2>/dev/null || true
    done
    for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    servers=()
}
trap 'stop; rm -rf "$scratch"' EXIT
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winebus.sys=d"

# A new prefix takes a minute to set up: each is made once, before the
# rounds, all at once.
for name in "${names[@]}"; do
    (WINEPREFIX="$scratch/$name" wineboot -i > /dev/null 2>&1 && WINEPREFIX="$scratch/$name" wineserver -w) &
done
wait

# run NAME PROGRAM [ARGUMENT]: PROGRAM under Wine in prefix NAME, in a new
# Xvfb with openbox, whose number goes in displays[NAME].
declare -A displays=()
run() {
    local name=$1 number
    shift
    exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
    servers+=($!)
    read -r -u 3 number
    displays[$name]=$number
    DISPLAY=":$number" openbox --sm-disable > /dev/null 2>&1 &
    servers+=($!)
    sleep 1
    DISPLAY=":$number" WINEPREFIX="$scratch/$name" wine "$@" > /dev/null 2>&1 &
}

# The CPU time so far, in nanoseconds, of every process of prefix NAME.
prefix_ns() {
    local name=$1 total=0 pid
    for pid in $(pgrep -f . || true); do
        if { tr '\0' '\n' < "/proc/$pid/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$scratch/$name"; then
            total=$((total + $(cat "/proc/$pid/task/"*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%d\n", t }')))
        fi
    done
    echo "$total"
}

# Each round's share of one core, in %, a line per round: measured plain
# step clock floor.
rounds=$scratch/rounds
for ((pair = 1; pair <= pairs; pair++)); do
    run measured "$build/app/particules.exe"
    run minimised "$build/app/particules.exe"
    run plain "$build/bench/plain_win32.exe"
    run step "$build/bench/plain_win32.exe" step
    run clock "$build/bench/plain_win32.exe" clock
    run floor notepad
    DISPLAY=":${displays[minimised]}" xdotool search --sync --name '^Form1$' windowminimize
    sleep 5
    declare -A before=()
    for name in "${names[@]}"; do before[$name]=$(prefix_ns "$name"); done
    sleep "$seconds"
    line=""
    for name in "${names[@]}"; do
        line+=" $(awk -v ns=$(($(prefix_ns "$name") - before[$name])) -v s="$seconds" 'BEGIN { printf "%.3f", ns / s / 1e7 }')"
    done
    echo "$line" >> "$rounds"
    read -r m mi p st c f <<< "$line"
    echo "round $pair: particules.exe $m % of a core ($mi % minimised), plain_win32.exe $p % (ratio $(awk -v m="$m" -v p="$p" 'BEGIN { printf "%.3f", m / p }')); its step $st %, its clock $c %, notepad $f %" >&2
    stop
done
# The median over the rounds of EXPRESSION, an awk expression of the
# columns: $1 particules.exe, $2 the same minimised, $3 the plain program,
# $4 its step, $5 its clock, $6 notepad.
median() {
    awk "{ printf \"%.3f\\n\", $1 }" "$rounds" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
echo "over $pairs rounds of $seconds s, the medians, in % of a core:"
echo "  particules.exe $(median '$1'), minimised $(median '$2') ($(median '$2 / $1') times), plain_win32.exe $(median '$3')"
echo "  the floor (notepad, the 20 Hz clock and the tick pass) $(median '$4'): notepad $(median '$6'), the clock $(median '$5 - $6'), the tick pass $(median '$4 - $5')"
echo "  showing the animation, over the floor: particules.exe $(median '$1 - $4'), plain_win32.exe $(median '$3 - $4')"
echo "particules.exe is $(median '$1 / $3') times the plain program (each round: $(awk '{ printf "%.3f ", $1 / $3 }' "$rounds")), and $(median '$1 / $4') times the floor"
