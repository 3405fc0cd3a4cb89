#!/usr/bin/env bash
# Makes the pictures anew: docs/screenshot.png, the window as a desktop
# shows it (Xvfb with openbox, so the title bar and its icon are openbox's),
# docs/fullscreen.png, the program full screen on the same 1280 x 1024
# screen (the software centres' second screenshot), and docs/animation.gif, the first
# six seconds from the replay tool. Run from anywhere in the tree; it builds what it needs with
# the release preset.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_packages "${PACKAGES_RUN[@]}" xvfb openbox x11-apps netpbm
cmake --preset release > /dev/null
cmake --build --preset release --target particules particules-replay

build/tools/replay/particules-replay --ticks 120 --every 2 --gif docs/animation.gif

pids=()
picture=$(mktemp)
displays=$(mktemp)
cleanup() {
    # The program first, then the window manager and the display under it.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2> /dev/null || true
        wait "${pids[i]}" 2> /dev/null || true
    done
    rm -f "$picture" "$displays"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$displays" 2> /dev/null &
pids+=($!)
for _ in $(seq 200); do
    [ -s "$displays" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$displays")"
openbox > /dev/null 2>&1 &
pids+=($!)
sleep 1
build/app/particules &
pids+=($!)
# Six seconds: 120 ticks, the fountain and the volcano both in full flow.
sleep 6
xwd -root -silent | xwdtopnm 2> /dev/null > "$picture"
# The window's outer frame: 696 x 480 at (261, 252), as the form asks.
pnmcut -left 261 -top 252 -width 696 -height 480 "$picture" | pnmtopng > docs/screenshot.png

# Full screen, over the whole screen and openbox's desktop.
kill "${pids[2]}"
wait "${pids[2]}" 2> /dev/null || true
build/app/particules --fullscreen &
pids[2]=$!
sleep 6
xwd -root -silent | xwdtopnm 2> /dev/null | pnmtopng > docs/fullscreen.png
echo "wrote docs/screenshot.png, docs/fullscreen.png and docs/animation.gif"
