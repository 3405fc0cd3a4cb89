#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of the build's own (made on
# first use), with no display, no debug chatter and no offer to install
# Mono or Gecko. WINEPREFIX may name another prefix.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-$PWD/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    flock "$WINEPREFIX" wineboot --init >/dev/null 2>&1 || true
fi
exec wine "$@"
