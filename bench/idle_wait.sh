#!/usr/bin/env bash
# What the saver that stays (particules --saver --idle) costs while it
# waits: on an Xvfb of its own, the exact CPU time (/proc/PID/task/*/schedstat, every thread's)
# and the wake-ups (voluntary context switches) of its process over SECONDS
# seconds (default 60) of waiting, after 2 s to settle, and its largest
# resident size then; beside the resident size of the designed window on
# the same display after 5 s, which it must not pass. The idle time asked
# is a day, so that the covers never come.
# Usage: bench/idle_wait.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-60}
program="$build/app/particules"
[ -x "$program" ] || { echo "no $program: cmake --preset release && cmake --build --preset release" >&2; exit 2; }

exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r -u 3 number
export DISPLAY=":$number"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait "${pids[@]}" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
# Every thread's CPU time so far, in nanoseconds.
cpu() { cat "/proc/$1/task/"*/schedstat 2>/dev/null | awk '{ total += $1 } END { printf "%d\n", total }'; }
wakeups() { awk '/^voluntary_ctxt_switches:/ { print $2 }' "/proc/$1/status"; }

"$program" 2>/dev/null &
window=$!
pids+=("$window")
sleep 5
window_rss=$(rss "$window")
kill "$window"
wait "$window" 2>/dev/null || true

"$program" --saver --idle 86400 2>/dev/null &
waiting=$!
pids+=("$waiting")
sleep 2
start=$(cpu "$waiting")
woken=$(wakeups "$waiting")
largest=$(rss "$waiting")
for ((i = 0; i < seconds; i++)); do
    sleep 1
    now=$(rss "$waiting")
    if [ "$now" -gt "$largest" ]; then largest=$now; fi
done
used=$(($(cpu "$waiting") - start))
woken=$(($(wakeups "$waiting") - woken))
echo "waiting: ${used} ns of CPU over ${seconds} s, ${woken} wake-ups, at most ${largest} KiB resident"
echo "the designed window: ${window_rss} KiB resident"
if [ "$largest" -gt "$window_rss" ]; then
    echo "waiting holds more memory than the window" >&2
    exit 1
fi
