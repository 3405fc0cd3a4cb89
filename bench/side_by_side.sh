#!/usr/bin/env bash
# Two runs of the window program side by side, each on a display of its
# own and started together, and the ratio of their exact CPU time, every
# thread's (/proc/PID/task/*/schedstat, in nanoseconds, not clock ticks),
# with the X server's or compositor's beside it, over SECONDS
# seconds (default 10) after 5 s to settle; PAIRS pairs (default 3), and
# the median of their ratios. The displays are Xvfb (with openbox for a
# framed window) and headless sway (software rendering, as nobody when
# root).
#
#   wayland-vs-x11   the designed window in sway (floating, 696 x 480)
#                    against the designed window in Xvfb
#   saver-vs-window  --saver on a 3840 x 2160 Xvfb screen against the
#                    designed window in Xvfb
#   wayland-saver-vs-window
#                    --saver on a 3840 x 2160 sway output against the
#                    designed window in Xvfb
#   wayland-saver-vs-wayland-window
#                    --saver on a 3840 x 2160 sway output against the
#                    designed window in sway
#   wayland-scale2-vs-wayland
#                    the designed window in sway on a 2560 x 1440 output
#                    at scale 2 (its buffers of the output's pixels)
#                    against the designed window in sway at scale 1
#   wayland-scale2-tiled-vs-wayland-tiled
#                    the designed window tiled over a sway output of
#                    2560 x 2048 at scale 2 (1280 x 1024 of the desktop's
#                    pixels) against the same tiled over a 1280 x 1024
#                    output at scale 1
#   kwin-scale150-vs-kwin
#                    the designed window in KWin (virtual, 1280 x 720) at
#                    150 % against the same at 100 %
#   wayland-vs-other the designed window in sway (floating), of BUILD_DIR
#                    against that of OTHER_BUILD, both at scale 1
#   wayland-hidden-vs-shown
#                    the designed window in sway on a workspace that is
#                    not shown against the same shown
#   x11-iconified-vs-shown
#                    the designed window in Xvfb with openbox, iconified,
#                    against the same shown
#   x11-vs-other     the designed window in Xvfb with openbox, of BUILD_DIR
#                    against that of OTHER_BUILD (an environment variable:
#                    another build folder, of an earlier commit say)
#
# Each pair gives the program's ratio and its display's; the hidden modes'
# figure is the two together, hidden against shown.
#
# Usage: bench/side_by_side.sh MODE [BUILD_DIR] [SECONDS] [PAIRS]
set -euo pipefail
mode=${1:?usage: bench/side_by_side.sh MODE [BUILD_DIR] [SECONDS] [PAIRS]}
build=${2:-build}
seconds=${3:-10}
pairs=${4:-3}

scratch=$(mktemp -d)
chmod 755 "$scratch"
cp "$build/app/particules" "$scratch/particules"
if [ "$mode" = x11-vs-other ] || [ "$mode" = wayland-vs-other ]; then
    cp "${OTHER_BUILD:?$mode compares with the build folder that OTHER_BUILD names}/app/particules" \
        "$scratch/particules-other"
fi
program=$scratch/particules
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid 65534 --regid 65534 --clear-groups --)
fi
servers=()
programs=()
stop() {
    # The programs first, then what they run on, so that neither reports a
    # lost display.
    for pid in "${programs[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${programs[@]}"; do wait "$pid" 2>/dev/null || true; done
    for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    servers=()
    programs=()
}
trap 'stop; rm -rf "$scratch"' EXIT

# x11 SCREEN FRAMED ARGS...: the program in a new Xvfb; its pid in $pid,
# Xvfb's in $server.
x11() {
    local screen=$1 framed=$2 number
    shift 2
    exec 3< <(exec Xvfb -displayfd 1 -screen 0 "${screen}x24" -nolisten tcp 2>/dev/null)
    servers+=($!)
    server=$!
    read -r -u 3 number
    if [ "$framed" = framed ]; then
        DISPLAY=":$number" openbox --sm-disable >/dev/null 2>&1 &
        servers+=($!)
        sleep 1
    fi
    env -i PATH="$PATH" DISPLAY=":$number" "$program" "$@" &
    pid=$!
    programs+=($pid)
    x11_number=$number
}

# wayland CONFIG ARGS...: the program in a new headless sway whose
# configuration is CONFIG; its pid in $pid, sway's in $server.
wayland() {
    local config=$1 runtime socket=
    shift
    runtime=$(mktemp -d -p "$scratch")
    chmod 700 "$runtime"
    [ ${#as_user[@]} -eq 0 ] || chown 65534:65534 "$runtime"
    printf '%s\n' "$config" > "$runtime.conf"
    chmod 644 "$runtime.conf"
    env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_RENDERER=pixman \
        WLR_LIBINPUT_NO_DEVICES=1 "${as_user[@]}" sway --config "$runtime.conf" >/dev/null 2>&1 &
    servers+=($!)
    server=$!
    for _ in $(seq 100); do
        socket=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | head -1)
        [ -n "$socket" ] && break
        sleep 0.1
    done
    sleep 1
    env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
        "${as_user[@]}" "$scratch/particules" "$@" &
    pid=$!
    programs+=($pid)
    sway_runtime=$runtime
}

# kwin SCALE: the program in a new virtual KWin at SCALE, with a session
# bus of its own; its pid in $pid, KWin's in $server. Debian's kwin_wayland
# carries a file capability that nobody may not take up: a copy carries
# none.
kwin() {
    local scale=$1 runtime bus
    runtime=$(mktemp -d -p "$scratch")
    chmod 700 "$runtime"
    [ ${#as_user[@]} -eq 0 ] || chown 65534:65534 "$runtime"
    [ -x "$scratch/kwin_wayland" ] || cp /usr/bin/kwin_wayland "$scratch/kwin_wayland"
    bus="unix:path=$runtime/bus"
    env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" "${as_user[@]}" \
        dbus-daemon --session --nofork --nopidfile --address="$bus" >/dev/null 2>&1 &
    servers+=($!)
    env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS="$bus" \
        "${as_user[@]}" "$scratch/kwin_wayland" --virtual --no-global-shortcuts --socket wayland-kwin \
        --width 1280 --height 720 --scale "$scale" >/dev/null 2>&1 &
    servers+=($!)
    server=$!
    for _ in $(seq 100); do
        [ -S "$runtime/wayland-kwin" ] && break
        sleep 0.1
    done
    sleep 2
    env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-kwin \
        DBUS_SESSION_BUS_ADDRESS="$bus" "${as_user[@]}" "$program" &
    pid=$!
    programs+=($pid)
}

# hide: the window just started, out of sight: sway shows another
# workspace; openbox iconifies it.
hide() {
    case $mode in
    wayland-hidden-vs-shown)
        sleep 1
        SWAYSOCK=$(find "$sway_runtime" -maxdepth 1 -type s -name 'sway-ipc.*' | head -1) swaymsg workspace 2 >/dev/null
        ;;
    x11-iconified-vs-shown)
        local window
        window=$(DISPLAY=":$x11_number" xdotool search --sync --name '^Form1$' | head -1)
        DISPLAY=":$x11_number" xdotool windowminimize "$window"
        ;;
    esac
}

# Every thread's CPU time so far, in nanoseconds: /proc/PID/schedstat
# alone is the main thread's.
cpu_ns() { cat "/proc/$1/task/"*/schedstat 2>/dev/null | awk '{ total += $1 } END { printf "%d\n", total }'; }
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

ratios=()
largest=0
together=0
case $mode in wayland-hidden-vs-shown | x11-iconified-vs-shown) together=1 ;; esac
for ((pair = 1; pair <= pairs; pair++)); do
    case $mode in
    wayland-vs-x11) wayland 'for_window [title="Form1"] floating enable' ;;
    saver-vs-window) x11 3840x2160 bare --saver ;;
    wayland-saver-vs-window | wayland-saver-vs-wayland-window) wayland 'output * mode 3840x2160' --saver ;;
    wayland-scale2-vs-wayland) wayland $'output * mode 2560x1440 scale 2\nfor_window [title="Form1"] floating enable' ;;
    wayland-scale2-tiled-vs-wayland-tiled) wayland 'output * mode 2560x2048 scale 2' ;;
    kwin-scale150-vs-kwin) kwin 1.5 ;;
    wayland-vs-other) wayland 'for_window [title="Form1"] floating enable' ;;
    wayland-hidden-vs-shown) wayland 'for_window [title="Form1"] floating enable' ;;
    x11-iconified-vs-shown | x11-vs-other) x11 1280x1024 framed ;;
    *) echo "unknown mode: $mode" >&2; exit 2 ;;
    esac
    measured=$pid
    measured_server=$server
    hide
    case $mode in x11-vs-other | wayland-vs-other) program=$scratch/particules-other ;; esac
    if [ "$mode" = wayland-saver-vs-wayland-window ] || [ "$mode" = wayland-scale2-vs-wayland ] ||
        [ "$mode" = wayland-hidden-vs-shown ] || [ "$mode" = wayland-vs-other ]; then
        wayland 'for_window [title="Form1"] floating enable'
    elif [ "$mode" = wayland-scale2-tiled-vs-wayland-tiled ]; then
        wayland 'output * mode 1280x1024'
    elif [ "$mode" = kwin-scale150-vs-kwin ]; then
        kwin 1
    else
        x11 1280x1024 framed
    fi
    baseline=$pid
    baseline_server=$server
    program=$scratch/particules
    sleep 5
    m0=$(cpu_ns "$measured")
    b0=$(cpu_ns "$baseline")
    ms0=$(cpu_ns "$measured_server")
    bs0=$(cpu_ns "$baseline_server")
    sleep "$seconds"
    m1=$(cpu_ns "$measured")
    b1=$(cpu_ns "$baseline")
    ms1=$(cpu_ns "$measured_server")
    bs1=$(cpu_ns "$baseline_server")
    rss=$(rss_kib "$measured")
    [ "$rss" -gt "$largest" ] && largest=$rss
    ratio=$(awk -v m=$((m1 - m0)) -v b=$((b1 - b0)) -v ms=$((ms1 - ms0)) -v bs=$((bs1 - bs0)) -v s="$seconds" \
        -v together="$together" 'BEGIN {
        printf "%.3f", (together ? (m + ms) / (b + bs) : m / b)
        printf "pair: %.2f ms/s against %.2f ms/s, ratio %.3f; its display %.2f ms/s against %.2f ms/s, ratio %.3f; " \
               "together %.3f\n", m / s / 1e6, b / s / 1e6, m / b, ms / s / 1e6, bs / s / 1e6, (bs > 0 ? ms / bs : 0),
               (m + ms) / (b + bs) > "/dev/stderr"
    }')
    ratios+=("$ratio")
    stop
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
what=ratio
[ "$together" -eq 0 ] || what="ratio of the program and its display together"
echo "$mode: median ${what} ${median} over ${pairs} pairs of ${seconds} s (${ratios[*]})"
awk -v rss="$largest" 'BEGIN { printf "measured run resident: %.1f MiB at most\n", rss / 1024 }'
