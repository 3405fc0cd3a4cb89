#!/usr/bin/env bash
# Makes the release of a checkout's last commit twice, from two clones at
# paths of different depths (one with a space), at two moments, with
# different umasks and time zones and without SOURCE_DATE_EPOCH, and fails
# unless the two give the same files, byte for byte; where they differ it
# names the file and the first byte.
# release_twice.sh [CHECKOUT]   (default: the one this script is in)
set -euo pipefail
checkout=$(realpath -- "${1:-"$(dirname "$0")/.."}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset SOURCE_DATE_EPOCH

release() { # CLONE OUT UMASK TZ
    git clone -q --no-hardlinks "$checkout" "$1"
    (cd "$1" && umask "$3" && TZ=$4 ./release "$2" > "$2.log" 2>&1) || {
        cat "$2.log" >&2
        echo "release twice: ./release failed in $1" >&2
        exit 1
    }
}
release "$scratch/first" "$scratch/out-first" 022 UTC
# A second later at least, and in practice minutes.
sleep 1
release "$scratch/second/one level/deeper" "$scratch/out-second" 077 Pacific/Kiritimati

cd "$scratch"
differ=0
while IFS= read -r name; do
    if [ ! -e "out-first/$name" ] || [ ! -e "out-second/$name" ]; then
        echo "release twice: only one release has $name" >&2
        differ=1
    elif ! where=$(cmp -- "out-first/$name" "out-second/$name" 2>&1); then
        echo "release twice: $name differs: $where" >&2
        differ=1
    fi
done < <(ls -A out-first out-second | grep -v -e '^out-' -e '^$' | sort -u)
[ "$differ" -eq 0 ] || exit 1
echo "release twice: $(find out-first -type f | wc -l) files, the same bytes from $scratch/first and from" \
    "$scratch/second/one level/deeper"
