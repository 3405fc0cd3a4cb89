#!/usr/bin/env bash
# The project's own commands at the edges that need no build: what ./run,
# ./test and ./release say of their arguments before they install or build
# anything, what ./release refuses, and how the package installer waits
# for a lock that another apt holds.
# scripts_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
passes=0

# expect STATUS LINES_ON_STDERR DESCRIPTION -- COMMAND...: runs COMMAND with
# no input and a minute at most, and checks its status and how many lines
# it wrote on standard error.
expect() {
    local status=$1 lines=$2 what=$3
    shift 4
    local got
    timeout 60 "$@" < /dev/null > "$scratch/out" 2> "$scratch/err"
    got=$?
    local said
    said=$(wc -l < "$scratch/err")
    if [ "$got" -ne "$status" ] || [ "$said" -ne "$lines" ]; then
        echo "FAILED: $what: status $got (wanted $status), $said lines on standard error (wanted $lines):" >&2
        sed 's/^/    /' "$scratch/out" "$scratch/err" >&2
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
}

# contains FILE TEXT DESCRIPTION
contains() {
    if grep -qF -- "$2" "$1"; then
        passes=$((passes + 1))
    else
        echo "FAILED: $3: no '$2' in:" >&2
        sed 's/^/    /' "$1" >&2
        failures=$((failures + 1))
    fi
}

cd "$source_dir"

expect 0 0 "./release --help" -- ./release --help
contains "$scratch/out" "usage: ./release [FOLDER]" "./release --help prints its usage"
expect 2 2 "./release with two folders" -- ./release a b
contains "$scratch/err" "./release: 'b': one folder at most" "./release names the second folder"
expect 2 2 "./release with an option it has not" -- ./release --frobnicate
contains "$scratch/err" "./release: '--frobnicate': unknown option" "./release names the option"
expect 2 2 "./release with an empty folder's name" -- ./release ""
echo mine > "$scratch/notes.txt"
expect 1 1 "./release into a file" -- ./release "$scratch/notes.txt"
contains "$scratch/err" "$scratch/notes.txt is not a folder" "./release names the file that is no folder"
contains "$scratch/notes.txt" "mine" "./release leaves the file as it was"

expect 0 0 "./test --help" -- ./test --help
contains "$scratch/out" "usage: ./test" "./test --help prints its usage"
expect 2 2 "./test with an argument it does not take" -- ./test --frobnicate
contains "$scratch/err" "./test: '--frobnicate': it takes no arguments" "./test names the argument"

mkdir "$scratch/locked" && chmod 555 "$scratch/locked"
for place in "$scratch/notes.txt/sub" "/proc/nope"; do
    expect 1 1 "./release into $place, which it cannot make" -- ./release "$place"
    contains "$scratch/err" "./release: cannot " "./release says why it cannot make $place"
done
if [ "$(id -u)" -ne 0 ]; then
    expect 1 1 "./release into a folder that takes no new files" -- ./release "$scratch/locked/out"
fi

# The time that a release records: the commit's in a checkout; in a source
# tarball's tree (no .git, even one unpacked inside another checkout), the
# newest release's day in its NEWS.md.
tarball="$scratch/outer/particules-2.3.4"
mkdir -p "$tarball"
git init -q "$scratch/outer"
git -C "$scratch/outer" -c user.name=someone -c user.email=someone@localhost commit -q --allow-empty -m outer
printf '# Release notes\n\n## 2.3.4 (2026-02-03)\n\n- New.\n\n## 2.3.3 (2025-12-01)\n' > "$tarball/NEWS.md"
expect 0 0 "a tarball's release time" -- env -u SOURCE_DATE_EPOCH sh cmake/source_date.sh "$tarball" who
contains "$scratch/out" "1770076800" "a tarball's release time is its newest release's day"
if git rev-parse --show-toplevel > /dev/null 2>&1; then
    expect 0 0 "a checkout's release time" -- env -u SOURCE_DATE_EPOCH sh cmake/source_date.sh "$PWD" who
    contains "$scratch/out" "$(git log -1 --format=%ct)" "a checkout's release time is its last commit's"
fi
expect 0 0 "a release time given" -- env SOURCE_DATE_EPOCH=12345 sh cmake/source_date.sh "$tarball" who
contains "$scratch/out" "12345" "SOURCE_DATE_EPOCH is the release's time where it is given"
rm "$tarball/NEWS.md"
expect 1 1 "a tree with no history and no release notes" -- env -u SOURCE_DATE_EPOCH sh cmake/source_date.sh "$tarball" who
contains "$scratch/err" "who: $tarball is no git checkout and its NEWS.md names no release's day" \
    "the tree that gives no time is named"
expect 1 1 "./release with a time that is no number" -- env SOURCE_DATE_EPOCH=soon ./release "$scratch/time-out"
contains "$scratch/err" "./release: SOURCE_DATE_EPOCH: 'soon' is not a number of seconds" "./release names the time"

expect 0 0 "./run --help" -- ./run --help
contains "$scratch/out" "usage: ./run [--web [PORT]]" "./run --help prints its usage"
expect 2 2 "./run --web with a port that is no number" -- ./run --web abc
contains "$scratch/err" "usage: ./run" "./run's own usage, not the server's"
contains "$scratch/err" "./run: 'abc': not a port from 0 to 65535" "./run names the port"
expect 2 2 "./run --web with a port past 65535" -- ./run --web 70000
expect 2 2 "./run --web PORT with more after it" -- ./run --web 8124 extra
contains "$scratch/err" "./run: 'extra': unexpected argument" "./run names what follows the port"
expect 2 2 "./run with an option it has not" -- ./run --frobnicate
contains "$scratch/err" "./run: '--frobnicate': unknown option" "./run names the option"

# The installer, with stand-ins for dpkg-query (nothing is installed) and
# apt-get, whose package lists are locked for its first two updates.
mkdir "$scratch/bin"
cat > "$scratch/bin/dpkg-query" << 'EOF'
#!/bin/sh
exit 1
EOF
cat > "$scratch/bin/apt-get" << EOF
#!/bin/sh
echo "\$*" >> "$scratch/apt.log"
if [ "\$1" = update ]; then
    tries=\$(grep -c '^update' "$scratch/apt.log")
    if [ "\$tries" -le 2 ]; then
        echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 42 (unattended-upgr)" >&2
        exit 100
    fi
fi
exit 0
EOF
chmod +x "$scratch/bin/dpkg-query" "$scratch/bin/apt-get"
installer() {
    # shellcheck source=../scripts/packages.sh
    source scripts/packages.sh
    sudo() { "$@"; }
    install_packages some-package
}
expect 0 0 "installing while another apt holds the lists" -- \
    env PATH="$scratch/bin:$PATH" bash -c "$(declare -f installer); installer"
contains "$scratch/out" "Waiting for the package lists" "the installer says that it waits"
contains "$scratch/apt.log" "install -o DPkg::Lock::Timeout=600" "apt-get install waits for dpkg's lock"
[ "$(grep -c '^update' "$scratch/apt.log")" -eq 3 ] || {
    echo "FAILED: the lists are updated once they are free, three tries in all:" >&2
    sed 's/^/    /' "$scratch/apt.log" >&2
    failures=$((failures + 1))
}

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
