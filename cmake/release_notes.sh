#!/bin/sh
# The release notes of NEWS.md in the forms that carry them: the Debian
# changelog's entries, or AppStream's <release> elements, newest first.
# NEWS.md has a section a version, headed "## VERSION (YYYY-MM-DD)", made of
# paragraphs and "- " items that may run on over several lines; what comes
# before the first section is the file's own. Backticks are dropped.
# Fails, saying why, on a section heading of any other form.
# release_notes.sh debian NEWS MAINTAINER
# release_notes.sh appstream NEWS
set -eu
format=$1
news=$2
maintainer=${3:-}

LC_ALL=C awk -v format="$format" -v maintainer="$maintainer" '
function flush() {
    if (item != "") {
        items[++count] = item
    }
    item = ""
}
function escape(text) {
    gsub(/&/, "\\&amp;", text)
    gsub(/</, "\\&lt;", text)
    gsub(/>/, "\\&gt;", text)
    return text
}
# Words wrapped at 74 columns, the first line after "  * ", the others
# after four spaces.
function debian(text,    words, n, i, line, out) {
    n = split(text, words, " ")
    line = "  *"
    out = ""
    for (i = 1; i <= n; ++i) {
        if (length(line) + 1 + length(words[i]) > 78 && line != "  *" && line != "   ") {
            out = out line "\n"
            line = "   "
        }
        line = line " " words[i]
    }
    return out line "\n"
}
function close_section(    i, command, stamp) {
    flush()
    if (version == "") {
        return
    }
    if (format == "debian") {
        printf "particules (%s) unstable; urgency=medium\n\n", version
        for (i = 1; i <= count; ++i) {
            printf "%s", debian(items[i])
        }
        command = "date -u -R -d " date
        command | getline stamp
        close(command)
        printf "\n -- %s  %s\n", maintainer, stamp
        if (!last) {
            printf "\n"
        }
    } else {
        printf "    <release version=\"%s\" date=\"%s\">\n      <description>\n", version, date
        for (i = 1; i <= count; ++i) {
            if (kind[i] == "item" && (i == 1 || kind[i - 1] != "item")) {
                printf "        <ul>\n"
            }
            if (kind[i] == "item") {
                printf "          <li>%s</li>\n", escape(items[i])
            } else {
                printf "        <p>%s</p>\n", escape(items[i])
            }
            if (kind[i] == "item" && (i == count || kind[i + 1] != "item")) {
                printf "        </ul>\n"
            }
        }
        printf "      </description>\n    </release>\n"
    }
    count = 0
}
{
    gsub(/`/, "")
}
/^## / {
    close_section()
    if (!match($0, /^## [0-9]+\.[0-9]+\.[0-9]+ \([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\)$/)) {
        printf "%s:%d: a section is headed \"## VERSION (YYYY-MM-DD)\", not \"%s\"\n", FILENAME, NR, $0 > "/dev/stderr"
        failed = 1
        exit 1
    }
    version = $2
    date = substr($3, 2, 10)
    next
}
version == "" {
    next
}
/^- / {
    flush()
    item = substr($0, 3)
    kind[count + 1] = "item"
    next
}
/^[ \t]*$/ {
    flush()
    next
}
{
    sub(/^[ \t]+/, "")
    if (item == "") {
        kind[count + 1] = "paragraph"
        item = $0
    } else {
        item = item " " $0
    }
}
END {
    if (failed) {
        exit 1
    }
    last = 1
    close_section()
}
' "$news"
