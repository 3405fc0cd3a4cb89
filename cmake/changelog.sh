#!/bin/sh
# Writes the Debian package's changelog.gz from the release notes in
# NEWS.md (release_notes.sh), an entry a version, each signed by MAINTAINER
# on its release's date. The file is rewritten only when its text changes.
# changelog.sh NEWS MAINTAINER OUTPUT
set -eu
news=$1
maintainer=$2
output=$3

text="$output.text"
sh "$(dirname "$0")/release_notes.sh" debian "$news" "$maintainer" > "$text.new"
if [ -f "$output" ] && [ -f "$text" ] && cmp -s "$text" "$text.new"; then
    rm -f "$text.new"
    exit 0
fi
gzip -9n < "$text.new" > "$output.new"
mv "$text.new" "$text"
mv "$output.new" "$output"
