#!/usr/bin/env bash
# CPU and memory of the window program left running: it starts Xvfb (and
# openbox) on a free display, runs build/app/particules on it, lets it
# settle for 5 s, then samples /proc for SECONDS seconds (default 30).
# Prints the average share of one core and the largest resident size.
# With --root WxH the screen is W x H, with no window manager, and the
# program draws in its root window (particules --root), as a screen-saver
# host runs it.
# Usage: bench/window_usage.sh [--root WxH] [BUILD_DIR] [SECONDS]
set -euo pipefail
screen=1280x1024
options=()
if [ "${1:-}" = "--root" ]; then
    screen=$2
    options=(--root)
    shift 2
fi
build=${1:-build}
seconds=${2:-30}
program="$build/app/particules"
hz=$(getconf CLK_TCK)

exec 3< <(exec Xvfb -displayfd 1 -screen 0 "${screen}x24" -nolisten tcp 2>/dev/null)
# This run's own server, not the newest one: runs side by side each end
# theirs.
xvfb=$!
read -r -u 3 number
display=":$number"
wm=
if [ ${#options[@]} -eq 0 ]; then
    DISPLAY=$display openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
fi
sleep 1
DISPLAY=$display "$program" "${options[@]}" 2>/dev/null &
pid=$!
# The program first, then what it runs on, so that nothing reports a lost
# display.
cleanup() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    kill $wm "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 5

cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
start=$(cpu)
largest=$(rss)
begin=$(date +%s.%N)
for ((i = 0; i < seconds; i++)); do
    sleep 1
    now=$(rss)
    if [ "$now" -gt "$largest" ]; then largest=$now; fi
done
end=$(date +%s.%N)
used=$(($(cpu) - start))
awk -v used="$used" -v hz="$hz" -v begin="$begin" -v end="$end" -v rss="$largest" 'BEGIN {
    printf "cpu: %.2f %% of one core over %.1f s\n", 100 * used / hz / (end - begin), end - begin
    printf "resident: %.1f MiB at most\n", rss / 1024
}'
