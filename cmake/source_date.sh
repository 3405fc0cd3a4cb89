#!/bin/sh
# Prints the time that a release of SOURCE records, in seconds since 1970:
# SOURCE_DATE_EPOCH where it is set, else the last commit's time where
# SOURCE is a git checkout of its own, else (a source tarball, which holds
# no history) the newest release's day in NEWS.md, at midnight UTC, as the
# manual pages are dated. What is wrong is said in one line that starts
# with WHO.
# source_date.sh SOURCE WHO
set -eu
source=$1
who=$2
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    case $SOURCE_DATE_EPOCH in
    *[!0-9]*)
        echo "$who: SOURCE_DATE_EPOCH: '$SOURCE_DATE_EPOCH' is not a number of seconds" >&2
        exit 1
        ;;
    esac
    echo "$SOURCE_DATE_EPOCH"
    exit 0
fi
# A tarball unpacked inside another checkout is not that checkout's.
if top=$(git -C "$source" rev-parse --show-toplevel 2> /dev/null) &&
    [ "$(cd "$top" && pwd -P)" = "$(cd "$source" && pwd -P)" ]; then
    git -C "$source" log -1 --format=%ct
    exit 0
fi
day=$(sed -n 's/^## [0-9][0-9]*\.[0-9][0-9]*\.[0-9][0-9]* (\([0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\))$/\1/p' \
    "$source/NEWS.md" 2> /dev/null | head -n 1)
if [ -z "$day" ] || ! date -u -d "$day" +%s 2> /dev/null; then
    echo "$who: $source is no git checkout and its NEWS.md names no release's day: set SOURCE_DATE_EPOCH" >&2
    exit 1
fi
