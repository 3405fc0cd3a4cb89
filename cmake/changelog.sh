#!/bin/sh
# Writes the Debian package's changelog.gz from the project's history: one
# entry for this version, an item per commit subject, newest first, dated
# and signed by the newest commit. Outside a git checkout the entry says
# only the version and is signed by MAINTAINER. The file is rewritten only
# when its text changes.
# changelog.sh SOURCE VERSION MAINTAINER OUTPUT
set -eu
source=$1
version=$2
maintainer=$3
output=$4

text="$output.text"
{
    printf 'particules (%s) unstable; urgency=medium\n\n' "$version"
    if git -C "$source" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
        git -C "$source" log --format=%s | while IFS= read -r subject; do
            printf '%s\n' "$subject" | fold -s -w 74 | sed -e 's/ *$//' -e '1s/^/  * /' -e '2,$s/^/    /'
        done
        date=$(git -C "$source" log -1 --format=%aD)
        maintainer=$(git -C "$source" log -1 --format='%an <%ae>')
    else
        printf '  * Version %s.\n' "$version"
        date=$(LC_ALL=C date -u -R -d "@${SOURCE_DATE_EPOCH:-0}")
    fi
    printf '\n -- %s  %s\n' "$maintainer" "$date"
} > "$text.new"
if [ -f "$output" ] && [ -f "$text" ] && cmp -s "$text" "$text.new"; then
    rm -f "$text.new"
    exit 0
fi
gzip -9n < "$text.new" > "$output.new"
mv "$text.new" "$text"
mv "$output.new" "$output"
