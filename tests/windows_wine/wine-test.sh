#!/usr/bin/env bash
# The Windows library under Wine, as a Windows host runs it, from the folder laid out as a host
# ships it (NAVRO_WINDOWS_DIST), against the plant database of NAVRO_TEST_PLANT_DIR (the demo
# plant loaded):
#
#   wine-test.sh host     a stand-in host's library life: load the DLL, a refused password whose
#                         error names no password, the connection (a CR LF text), the company,
#                         LibExit, FreeLibrary, exit code 0; on a virtual X display, so that Qt's
#                         windows platform plugin runs as on a workstation
#   wine-test.sh export   report-host.exe exports the demo day to PDF, CSV and workbook; the
#                         Linux build's report-host exports the same day, and the two must agree:
#                         the same rows and sheets, the same pages and text, the fonts
#                         Arial-metric, the logo there, and the pages close as pictures
#
#   WINEPREFIX                the Wine prefix, made on first use
#   NAVRO_WORK_DIR            (host, export) a folder for this test's files (emptied first)
#   NAVRO_LINUX_REPORT_HOST   (export) the Linux report-host
#   wine-test.sh unit PROGRAM
#                         one of the Linux suite's Qt Test programs, cross-built, with the DLLs
#                         and plugins of the dist folder
set -euo pipefail
: "${NAVRO_WINDOWS_DIST:?}" "${WINEPREFIX:?}"
export WINEPREFIX
# No Mono or Gecko installer prompts, and no Wine debug chatter in what is compared.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

fail() { echo "FAIL: $*" >&2; exit 1; }
# A Windows program's name for a path here: the prefix's drive Z: is this machine's root. No
# winepath process for each name: one that fails now and then (Wine starting up or going away
# between programs) leaves an empty name, and an empty --csv is a file not asked for.
winpath() {
    local path
    path=$(realpath -m -- "$1")
    printf 'Z:%s\n' "${path//\//\\}"
}

# The plant database and a clean folder for a scenario's files.
CONNECTION= SETTINGS=
prepare_plant() {
    : "${NAVRO_TEST_PLANT_DIR:?the plant database that scripts/windows-build --test starts}"
    : "${NAVRO_WORK_DIR:?}"
    CONNECTION=$NAVRO_TEST_PLANT_DIR/connection.txt
    [ -f "$CONNECTION" ] && [ -f "$NAVRO_TEST_PLANT_DIR/settings.ini" ] \
        || fail "no plant database in $NAVRO_TEST_PLANT_DIR"
    rm -rf "$NAVRO_WORK_DIR"
    mkdir -p "$NAVRO_WORK_DIR"
    # The plant's settings, and the stand-in host reads the codes itself: on Windows' own
    # platform a failed call would otherwise wait for someone to close its error box.
    SETTINGS=$NAVRO_WORK_DIR/settings.ini
    (umask 077 && { cat "$NAVRO_TEST_PLANT_DIR/settings.ini"; printf '\n[host]\nerrors=codes\n'; } \
        >"$SETTINGS")
}

prepare_prefix() {
    if [ -f "$WINEPREFIX/system.reg" ]; then
        [ "$(readlink "$WINEPREFIX/dosdevices/z:")" = / ] \
            || fail "the drive Z: of $WINEPREFIX is not this machine's root"
        return 0
    fi
    echo "making the Wine prefix $WINEPREFIX (about 20 s, once)"
    wineboot -i >/dev/null 2>&1 || fail "wineboot could not make $WINEPREFIX"
    # A workstation has Arial; here its metric-compatible stand-in takes its place, as
    # fontconfig's alias does on Linux.
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ \
        /d "Liberation Sans" /f >/dev/null 2>&1 || fail "the Arial replacement could not be set"
    wineserver -w
    [ "$(readlink "$WINEPREFIX/dosdevices/z:")" = / ] \
        || fail "wineboot made no drive Z: for this machine's root in $WINEPREFIX"
}

# Runs a Windows program of the dist folder with its arguments, from that folder as a host's
# program runs beside its DLLs; standard output without Windows' CR.
run_windows() {
    (cd "$NAVRO_WINDOWS_DIST" && wine "$@") | tr -d '\r'
}

scenario_host() {
    grep -q $'\r$' "$CONNECTION" || fail "the connection text has no CR LF line ends"
    local wrong=$NAVRO_WORK_DIR/wrong-password.txt made_up=NotThePassword-58213 secret
    sed "s/^PASSWORD=[^\r]*/PASSWORD=$made_up/" "$CONNECTION" >"$wrong"
    secret=$(sed -n 's/^PASSWORD=\([^\r]*\).*/\1/p' "$CONNECTION")
    [ -n "$secret" ] || fail "no password in $CONNECTION"

    # Wine's own processes end before the virtual display does.
    local output status=0
    output=$(V95396_IR20391_CONFIG= xvfb-run -a -s '-screen 0 1280x1024x24' \
        bash -c 'cd "$1" && shift && wine "$@"; status=$?; wineserver -w; exit $status' \
        _ "$NAVRO_WINDOWS_DIST" fake-host.exe \
        V95396_IR20391.dll config "$(winpath "$SETTINGS")" connect "$(winpath "$wrong")" \
        connect "$(winpath "$CONNECTION")" company 1 exit unload | tr -d '\r') || status=$?
    printf '%s\n' "$output"
    [ "$status" = 0 ] || fail "the host exited with $status"
    grep -qF -- "$made_up" <<<"$output" && fail "an error text shows the refused password"
    grep -qF -- "$secret" <<<"$output" && fail "an error text shows the password"
    # One line a call, in order; an error text may take several lines.
    local calls
    calls=$(grep -E '^(config|unload|[a-z]+ rc=)' <<<"$output" | sed 's/ error=.*//')
    [ "$calls" = $'config\nconnect rc=1\nconnect rc=0\ncompany rc=0\nexit rc=0\nunload' ] \
        || fail "the calls did not go as a host's: $(echo $calls)"
    grep -qE '^connect rc=1 error=.+' <<<"$output" || fail "the refused password has no error text"
    grep -qxF "connect rc=0 error=" <<<"$output" || fail "the connection left an error text"
    echo "PASS: library life of a Windows host"
}

# The same export by both builds: DIR/R01.{pdf,csv,xlsx}.
export_both() {
    local arguments=(--line 1 --date 2026-12-08 --observation "Relatório de demonstração.")
    mkdir -p "$NAVRO_WORK_DIR/linux" "$NAVRO_WORK_DIR/windows"
    local linux=$NAVRO_WORK_DIR/linux windows=$NAVRO_WORK_DIR/windows
    V95396_IR20391_CONFIG=$SETTINGS "$NAVRO_LINUX_REPORT_HOST" export --connection "$CONNECTION" \
        "${arguments[@]}" --pdf "$linux/R01.pdf" --csv "$linux/R01.csv" --xlsx "$linux/R01.xlsx" \
        2>/dev/null || fail "the Linux export failed"
    V95396_IR20391_CONFIG=$(winpath "$SETTINGS") run_windows report-host.exe export \
        --connection "$(winpath "$CONNECTION")" "${arguments[@]}" \
        --pdf "$(winpath "$windows/R01.pdf")" --csv "$(winpath "$windows/R01.csv")" \
        --xlsx "$(winpath "$windows/R01.xlsx")" || fail "report-host.exe export failed"
}

same_rows() {
    local linux=$NAVRO_WORK_DIR/linux windows=$NAVRO_WORK_DIR/windows part
    cmp "$linux/R01.csv" "$windows/R01.csv" || fail "the CSV files differ"
    local parts
    parts=$(unzip -Z1 "$linux/R01.xlsx" | grep -E '^xl/(worksheets/.*|sharedStrings|workbook)\.xml$')
    [ -n "$parts" ] || fail "no sheet in the Linux workbook"
    for part in $parts; do
        cmp <(unzip -p "$linux/R01.xlsx" "$part") <(unzip -p "$windows/R01.xlsx" "$part") \
            || fail "the workbooks differ in $part"
    done
    echo "PASS: the same rows in the CSV and the same sheets in the workbook"
}

# The words of each line of a PDF's pages, the emission time left out: the two builds ran seconds
# apart, and the width of the gaps between columns is pdftotext's estimate.
words_of() {
    pdftotext -layout "$1" - | sed -E 's#(Emissão: )[0-9/]+ [0-9:]+#\1(hora)#' | tr -s ' '
}

same_pages() {
    local linux=$NAVRO_WORK_DIR/linux/R01.pdf windows=$NAVRO_WORK_DIR/windows/R01.pdf
    local field
    for field in Pages "Page size"; do
        [ "$(pdfinfo "$linux" | grep "^$field:")" = "$(pdfinfo "$windows" | grep "^$field:")" ] \
            || fail "$field differs: $(pdfinfo "$windows" | grep "^$field:")"
    done
    diff <(words_of "$linux") <(words_of "$windows") || fail "the text of the pages differs"
    local fonts
    fonts=$(pdffonts "$windows" | tail -n +3 | awk '{ print $1 }' | sort -u)
    echo "fonts of the Windows PDF: $(echo $fonts)"
    [ -n "$fonts" ] || fail "no font in the Windows PDF"
    grep -vqE '^([A-Z]{6}\+)?(Arial|LiberationSans)' <<<"$fonts" && fail "a font that is not Arial-metric"
    [ "$(pdfimages -list "$windows" | tail -n +3 | wc -l)" = "$(pdfimages -list "$linux" | tail -n +3 | wc -l)" ] \
        || fail "the Windows PDF has not the same images (the logo)"
    echo "PASS: the same pages, text, fonts and images"
}

# Each page as a grey picture at 50 dpi; the mean difference of the pixels, page by page.
close_pictures() {
    local linux=$NAVRO_WORK_DIR/linux windows=$NAVRO_WORK_DIR/windows
    pdftoppm -r 50 -gray "$linux/R01.pdf" "$linux/page"
    pdftoppm -r 50 -gray "$windows/R01.pdf" "$windows/page"
    /usr/bin/python3 "$(dirname "$0")/compare_pages.py" "$linux" "$windows" \
        || fail "the pages differ as pictures"
    echo "PASS: the pages alike as pictures"
}

scenario_export() {
    [ -x "${NAVRO_LINUX_REPORT_HOST:-}" ] || fail "no Linux report-host to compare with"
    export_both
    same_rows
    same_pages
    close_pictures
}

# Qt Test's own report and exit code. The program finds the DLLs in the dist folder and in Qt's
# (NAVRO_QT_BIN_DIR: Qt Test's is not shipped), and Qt's offscreen platform there. Under Wine a
# Qt Test program's standard output reaches no pipe, so the report goes through a file.
scenario_unit() {
    local program=$1 status=0
    [ -f "$program" ] || fail "no program $program"
    cd "$(dirname "$program")"
    local report=${program%.exe}.txt
    rm -f "$report"
    WINEPATH="$(winpath "$NAVRO_WINDOWS_DIST");$(winpath "${NAVRO_QT_BIN_DIR:?}")" \
        QT_PLUGIN_PATH=$(winpath "$NAVRO_QT_BIN_DIR/../plugins") QT_QPA_PLATFORM=offscreen \
        wine "$(basename "$program")" -o "$(winpath "$report"),txt" || status=$?
    [ -f "$report" ] || fail "$program wrote no report (exit code $status)"
    tr -d '\r' <"$report"
    return "$status"
}

prepare_prefix
case "${1:-}" in
    host) prepare_plant && scenario_host ;;
    export) prepare_plant && scenario_export ;;
    unit) [ $# = 2 ] || fail "usage: wine-test.sh unit PROGRAM"; scenario_unit "$2" ;;
    *) echo "usage: wine-test.sh host|export|unit PROGRAM" >&2; exit 2 ;;
esac
