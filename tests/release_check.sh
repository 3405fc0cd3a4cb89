#!/usr/bin/env bash
# Checks what ./release put in FOLDER: each artifact, named with VERSION,
# its sum in SHA256SUMS, and each of the kind its name says; and that the
# folder still holds the OTHER files that it held before, and no more.
# release_check.sh FOLDER VERSION [OTHER...]
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd -P)
folder=$1
version=$2
others=("${@:3}")
fail() {
    echo "release check: $*" >&2
    exit 1
}
cd "$folder"
deb=$(echo particules_"$version"_*.deb)
expected=("$deb" "particules-$version-web.zip" "particules-$version.msi" "particules-$version.scr" SOURCE SHA256SUMS
    "${others[@]}")
mapfile -t found < <(ls -A)
[ "$(printf '%s\n' "${found[@]}" | sort)" = "$(printf '%s\n' "${expected[@]}" | sort)" ] ||
    fail "the folder holds ${found[*]}, not ${expected[*]}"
sha256sum --quiet -c SHA256SUMS || fail "a sum does not match"
[ "$(wc -l < SHA256SUMS)" -eq 5 ] || fail "SHA256SUMS does not list the four artifacts and SOURCE"
if commit=$(git -C "$source" rev-parse HEAD 2> /dev/null); then
    [ "$(head -n 1 SOURCE)" = "commit $commit" ] || fail "SOURCE names $(head -n 1 SOURCE), not commit $commit"
fi
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb is not version $version"
file -b "particules-$version.msi" | grep -q "^Composite Document File V2 Document" || fail "the .msi is no installer"
file -b "particules-$version.scr" | grep -q "^PE32 executable (GUI) Intel 80386" || fail "the .scr is no 32-bit Windows program"
listing=$(cmake -E tar tf "particules-$version-web.zip")
for page in index.html particules.js particules.wasm about.html NEWS.html service-worker.js; do
    grep -qx "particules-$version-web/$page" <<< "$listing" || fail "the page's .zip has no $page"
done
echo "release check: $folder holds version $version's six files beside ${#others[@]} of its own, and their sums match"
