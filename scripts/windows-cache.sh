# shellcheck shell=bash
# Shared by scripts/windows-build and scripts/windows-tools (sourced, not run): the cache outside
# the checkout, Debian's sources fetched through a source list of the cache's own (the machine's
# apt set-up is left as it is), and long build steps logged with their progress.
#
#   NAVRO_WINDOWS_CACHE  the cache (default: ${XDG_CACHE_HOME:-$HOME/.cache}/navro-windows)
#   NAVRO_JOBS           parallel build jobs (default: nproc)

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CACHE=${NAVRO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/navro-windows}
JOBS=${NAVRO_JOBS:-$(nproc)}
SOURCES=$CACHE/sources

fail() { echo "$(basename "$0"): $*" >&2; exit 1; }
step() { echo "== $(basename "$0"): $*"; }

# The source version of an installed package.
source_version() { dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null; }

# The machine's entries for Debian's archive, one "KEYRING URI SUITE COMPONENTS" a line, from the
# one-line lists and the deb822 stanzas alike.
debian_archive_entries() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        # "deb [signed-by=KEY] URI SUITE COMPONENTS..." or "deb URI SUITE COMPONENTS...".
        sed -n 's/^[[:space:]]*deb[[:space:]]\+//p' "$file" | awk '{
            key = "-"
            if ($1 ~ /^\[/) { if (match($1, /signed-by=[^] ]*/)) key = substr($1, RSTART + 10, RLENGTH - 10); $1 = "" }
            $0 = $0; print key, $0 }'
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'function flush() { if (types ~ /deb/ && key ~ /debian-archive-keyring/)
                                   for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
                                       print key, uris[i], suites[j], comps }
             /^[[:space:]]*$/ { flush(); types = key = comps = ""; n = m = 0; next }
             /^Types:/ { types = $0 }
             /^URIs:/ { n = split(substr($0, 6), uris) }
             /^Suites:/ { m = split(substr($0, 8), suites) }
             /^Components:/ { comps = substr($0, 13) }
             /^Signed-By:/ { key = $2 }
             END { flush() }' "$file"
    done
}

# The apt options of a list of the cache's own. Without SUITE: the sources of the machine's own
# suites. With SUITE (another Debian release): its sources and its packages, from the machine's
# mirror of the main archive, for `apt-get download` of a data package that is never installed.
apt_source_options() {
    local suite=${1:-} apt=$CACHE/apt${1:+-$1}
    mkdir -p "$apt/lists/partial" "$apt/parts" "$apt/archives/partial"
    debian_archive_entries | awk -v suite="$suite" '
        function line(type, key, rest) { print type, (key == "-" ? "" : "[signed-by=" key "] ") rest }
        suite == "" { key = $1; $1 = ""; line("deb-src", key, substr($0, 2)); next }
        # The main archive of the machine (its suite names no -updates or -security).
        $3 !~ /-/ && !done { rest = $2 " " suite " main"; line("deb-src", $1, rest); line("deb", $1, rest); done = 1 }' \
        | sort -u >"$apt/sources.list"
    [ -s "$apt/sources.list" ] || fail "no Debian archive entry in /etc/apt to take sources from"
    echo -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/parts" \
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache::Archives="$apt/archives" \
        -o Dir::State::status=/dev/null -o APT::Sandbox::User=root
}

# Reads the lists of apt_source_options SUITE once (again with "again").
apt_update() {
    local suite=${1:-} stamp
    stamp=$CACHE/apt${suite:+-$suite}/updated
    local options
    read -r -a options <<<"$(apt_source_options "$suite")"
    if [ ! -f "$stamp" ] || [ "${2:-}" = again ]; then
        apt-get "${options[@]}" update -qq || fail "apt-get update of the source list failed"
        touch "$stamp"
    fi
}

# Unpacks source package NAME at VERSION into $SOURCES/NAME-VERSION (patched as Debian builds it),
# from the machine's suites or from SUITE.
fetch_source() {
    local name=$1 version=$2 suite=${3:-} target=$SOURCES/$1-$2
    [ -d "$target" ] && return 0
    step "fetching the Debian source of $name $version${suite:+ ($suite)}"
    local options tmp
    read -r -a options <<<"$(apt_source_options "$suite")"
    apt_update "$suite"
    mkdir -p "$SOURCES"
    tmp=$(mktemp -d "$SOURCES/.fetch-XXXXXX")
    if ! (cd "$tmp" && apt-get "${options[@]}" source --download-only -qq "$name=$version" >/dev/null); then
        # An old list may not know the version: read the lists again once.
        apt_update "$suite" again || true
        (cd "$tmp" && apt-get "${options[@]}" source --download-only -qq "$name=$version" >/dev/null) \
            || { rm -rf "$tmp"; fail "apt-get source $name=$version failed"; }
    fi
    # apt checked every file against the archive's signed index; dpkg-source checks them against
    # the .dsc once more while unpacking.
    (cd "$tmp" && dpkg-source -x ./*.dsc unpacked >/dev/null) \
        || { rm -rf "$tmp"; fail "unpacking the source of $name failed"; }
    mv "$tmp/unpacked" "$target"
    rm -rf "$tmp"
}

# Runs a long build step with its output in LOG; on failure the log's end is shown.
logged() {
    local log=$1
    shift
    if ! "$@" >>"$log" 2>&1; then
        tail -n 40 "$log" >&2
        fail "failed: $* (whole log: $log)"
    fi
}

# Takes the lock of a stage folder, or fails when another run holds it. The lock goes with the
# process.
lock_stage() {
    local stage=$1 lock
    exec {lock}>"$stage.lock"
    flock -n "$lock" || fail "another $(basename "$0") is building ${stage##*/}"
}

# Renames a finished stage into the cache folder DIR, with the text of its complete file.
finish_stage() {
    local stage=$1 dir=$2 summary=$3
    echo "$summary" >"$stage/complete"
    rm -rf "$dir"
    mv "$stage" "$dir"
    rm -f "$stage.lock"
}
