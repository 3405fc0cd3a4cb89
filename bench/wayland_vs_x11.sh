#!/usr/bin/env bash
# The window program's CPU on Wayland against X11, side by side: one run
# in a headless sway (software rendering, the window floating at its
# designed size, as nobody when root), one in Xvfb with openbox, each on a
# display of its own and started together. After 5 s to settle, each
# one's exact CPU time (/proc/PID/schedstat, in nanoseconds, not clock
# ticks) is taken over SECONDS seconds (default 10); PAIRS pairs (default
# 3) are run, and the median of their ratios printed, with the Wayland
# run's largest resident size.
# Usage: bench/wayland_vs_x11.sh [BUILD_DIR] [SECONDS] [PAIRS]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
pairs=${3:-3}

scratch=$(mktemp -d)
chmod 755 "$scratch"
cp "$build/app/particules" "$scratch/particules"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid 65534 --regid 65534 --clear-groups --)
fi
children=()
cleanup() {
    for child in "${children[@]}"; do kill "$child" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

ratios=()
largest=0
for ((pair = 1; pair <= pairs; pair++)); do
    runtime="$scratch/runtime-$pair"
    mkdir -m 700 "$runtime"
    [ ${#as_user[@]} -eq 0 ] || chown 65534:65534 "$runtime"
    printf 'for_window [app_id="particules"] floating enable\n' > "$scratch/sway.conf"
    chmod 644 "$scratch/sway.conf"
    env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_RENDERER=pixman \
        WLR_LIBINPUT_NO_DEVICES=1 "${as_user[@]}" sway --config "$scratch/sway.conf" >/dev/null 2>&1 &
    children+=($!)
    exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
    children+=($!)
    read -r -u 3 number
    DISPLAY=":$number" openbox --sm-disable >/dev/null 2>&1 &
    children+=($!)
    for _ in $(seq 100); do
        socket=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | head -1)
        [ -n "$socket" ] && break
        sleep 0.1
    done
    sleep 1
    env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
        "${as_user[@]}" "$scratch/particules" &
    wayland=$!
    children+=($wayland)
    env -i PATH="$PATH" DISPLAY=":$number" "$scratch/particules" &
    x11=$!
    children+=($x11)
    sleep 5
    w0=$(cpu_ns "$wayland")
    x0=$(cpu_ns "$x11")
    sleep "$seconds"
    w1=$(cpu_ns "$wayland")
    x1=$(cpu_ns "$x11")
    rss=$(rss_kib "$wayland")
    [ "$rss" -gt "$largest" ] && largest=$rss
    ratio=$(awk -v w=$((w1 - w0)) -v x=$((x1 - x0)) -v s="$seconds" 'BEGIN {
        printf "%.3f", w / x
        printf "pair: wayland %.2f ms/s, x11 %.2f ms/s, ratio %.3f\n", w / s / 1e6, x / s / 1e6, w / x > "/dev/stderr"
    }')
    ratios+=("$ratio")
    # The programs first, then what they run on, so that neither reports
    # a lost display.
    kill "$wayland" "$x11" 2>/dev/null || true
    wait "$wayland" "$x11" 2>/dev/null || true
    for child in "${children[@]}"; do kill "$child" 2>/dev/null || true; done
    wait 2>/dev/null || true
    children=()
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "wayland / x11 cpu: median ${median} over ${pairs} pairs of ${seconds} s (${ratios[*]})"
awk -v rss="$largest" 'BEGIN { printf "wayland resident: %.1f MiB at most\n", rss / 1024 }'
