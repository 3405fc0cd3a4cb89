#!/usr/bin/env bash
# Makes the release from a source tarball of a checkout's last commit (as
# `git archive` makes one: no history), without SOURCE_DATE_EPOCH, and
# checks it as ./test checks a release: its files, their sums, SOURCE that
# says it had no commit, and the time it records, which is the newest
# release's day in NEWS.md.
# release_from_tarball.sh [CHECKOUT]   (default: the one this script is in)
set -euo pipefail
checkout=$(realpath -- "${1:-"$(dirname "$0")/.."}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset SOURCE_DATE_EPOCH
fail() {
    echo "release from a tarball: $*" >&2
    exit 1
}

tree="$scratch/a tarball/particules"
mkdir -p "$tree"
git -C "$checkout" archive --format=tar HEAD | tar -x -C "$tree"
[ ! -e "$tree/.git" ] || fail "the tarball holds a .git"
(cd "$tree" && ./release "$scratch/out" > "$scratch/release.log" 2>&1) || {
    cat "$scratch/release.log" >&2
    fail "./release failed in $tree"
}
version=$(sed -n 's/^## \([0-9][0-9.]*\) (.*$/\1/p' "$tree/NEWS.md" | head -n 1)
day=$(sed -n 's/^## [0-9][0-9.]* (\([0-9-]*\))$/\1/p' "$tree/NEWS.md" | head -n 1)
"$tree/tests/release_check.sh" "$scratch/out" "$version"
[ "$(cat "$scratch/out/SOURCE")" = "no commit: a tree without history, of particules $version" ] ||
    fail "SOURCE says: $(cat "$scratch/out/SOURCE")"
# The page's .zip records one time for every entry: the release's.
recorded=$(python3 -c 'import sys, zipfile
print("%04d-%02d-%02d %02d:%02d" % zipfile.ZipFile(sys.argv[1]).infolist()[0].date_time[:5])' \
    "$scratch/out/particules-$version-web.zip")
[ "$recorded" = "$day 00:00" ] || fail "the page's .zip is dated $recorded, not $day 00:00 as NEWS.md has it"
echo "release from a tarball: version $version, its files dated $day as NEWS.md has it"
