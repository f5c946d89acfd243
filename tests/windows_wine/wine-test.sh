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
#   wine-test.sh form     report-host.exe shows the parameter form on a virtual X display; the
#                         demo day typed and Visualiza clicked open the preview with its first
#                         page drawn, Esc closes it; after the server ended the library's
#                         session, Visualiza connects again; with the server stopped, it shows
#                         its error box; the process lives on, closes the form with Sair and
#                         exits with 0
#   wine-test.sh pascal   (i686) the Pascal host of tests/pascal_host, built for 32-bit Windows
#                         with each binding, lives the library life of the Linux Pascal test
#   wine-test.sh unit PROGRAM
#                         one of the Linux suite's Qt Test programs, cross-built, with the DLLs
#                         and plugins of the dist folder
#
#   NAVRO_WINE                the Wine program (default: wine, Debian's); its wineserver beside it
set -euo pipefail
: "${NAVRO_WINDOWS_DIST:?}" "${WINEPREFIX:?}"
export WINEPREFIX
WINE=${NAVRO_WINE:-wine}
WINESERVER=wineserver
[[ $WINE == */* ]] && WINESERVER=$(dirname "$WINE")/wineserver
export WINE WINESERVER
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
    # The Wine's own wineboot: Debian's wineboot command would start Debian's Wine.
    "$WINE" wineboot -i >/dev/null 2>&1 || fail "wineboot could not make $WINEPREFIX"
    # A workstation has Arial; here its metric-compatible stand-in takes its place, as
    # fontconfig's alias does on Linux.
    "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ \
        /d "Liberation Sans" /f >/dev/null 2>&1 || fail "the Arial replacement could not be set"
    "$WINESERVER" -w
    [ "$(readlink "$WINEPREFIX/dosdevices/z:")" = / ] \
        || fail "wineboot made no drive Z: for this machine's root in $WINEPREFIX"
}

# Runs a Windows program of the dist folder with its arguments, from that folder as a host's
# program runs beside its DLLs; standard output without Windows' CR.
run_windows() {
    (cd "$NAVRO_WINDOWS_DIST" && "$WINE" "$@") | tr -d '\r'
}

# Runs a Windows program of the dist folder on a virtual X display, so that Qt's windows platform
# plugin runs as on a workstation; Wine's own processes end before the display does.
run_on_display() {
    xvfb-run -a -s '-screen 0 1280x1024x24' \
        bash -c 'cd "$1" && shift && "$@"; status=$?; "$WINESERVER" -w; exit $status' \
        _ "$NAVRO_WINDOWS_DIST" "$WINE" "$@" | tr -d '\r'
}

scenario_host() {
    grep -q $'\r$' "$CONNECTION" || fail "the connection text has no CR LF line ends"
    local wrong=$NAVRO_WORK_DIR/wrong-password.txt made_up=$MADE_UP_PASSWORD secret
    write_wrong_connection "$wrong"
    secret=$(sed -n 's/^PASSWORD=\([^\r]*\).*/\1/p' "$CONNECTION")
    [ -n "$secret" ] || fail "no password in $CONNECTION"

    local output status=0
    # The settings through the host's own call, none from the environment.
    output=$(V95396_IR20391_CONFIG= run_on_display fake-host.exe V95396_IR20391.dll \
        config "$(winpath "$SETTINGS")" \
        connect "$(winpath "$wrong")" connect "$(winpath "$CONNECTION")" company 1 exit unload) \
        || status=$?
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

# The connection text with a made-up password instead of the plant's, for a refused log-on.
MADE_UP_PASSWORD=NotThePassword-58213
write_wrong_connection() {
    sed "s/^PASSWORD=[^\r]*/PASSWORD=$MADE_UP_PASSWORD/" "$CONNECTION" >"$1"
}

# The lines of tests/pascal_host/PascalHostTest.cpp's library life, as the Windows Pascal host
# prints them with each binding: "<step> rc=<code> error=<text>".
scenario_pascal() {
    local wrong=$NAVRO_WORK_DIR/wrong-password.txt binding output status
    write_wrong_connection "$wrong"
    for binding in static dynamic; do
        [ -f "$NAVRO_WINDOWS_DIST/pascal-host-$binding.exe" ] || fail "no pascal-host-$binding.exe"
        status=0
        output=$(V95396_IR20391_CONFIG=$(winpath "$SETTINGS") run_on_display \
            "pascal-host-$binding.exe" "$(winpath "$CONNECTION")" "$(winpath "$wrong")" \
            V95396_IR20391.dll) || status=$?
        printf '%s\n' "$output"
        [ "$status" = 0 ] || fail "the $binding Pascal host exited with $status"
        local unload="unload at exit"
        [ "$binding" = dynamic ] && unload="unload loaded=FALSE"
        local refused="rc=1 error=Código de empresa inválido"
        local expected=("load $binding" "wrong-password rc=1 error=Falha ao conectar"
            "connect rc=0 error=" "company 2 rc=0 error=" "company nan $refused: nan"
            "company inf $refused: inf" "company 1 rc=0 error=" "report non-modal rc=0 error="
            "exit rc=0 error=" "$unload")
        local lines
        mapfile -t lines <<<"$output"
        [ ${#lines[@]} = ${#expected[@]} ] || fail "the $binding host printed ${#lines[@]} lines"
        local i
        for i in "${!expected[@]}"; do
            [[ ${lines[i]} == "${expected[i]}"* ]] \
                || fail "$binding: '${lines[i]}', not '${expected[i]}'"
        done
        grep -qF -- "$MADE_UP_PASSWORD" <<<"$output" \
            && fail "an error text shows the refused password"
        echo "PASS: the $binding Pascal host's library life"
    done
}

# --- The form on a virtual display, driven by its keys as a user drives it --------------------

XVFB_PID=
stop_display() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    XVFB_PID=
}

# What a form run leaves when it fails: the server started again, the host and its Wine ended
# (a host left behind would keep the prefix's wineserver and the next test waiting), the display.
HOST_PID= SERVER_STOPPED=false
end_form_run() {
    $SERVER_STOPPED && "$PLANT_DB" start --dir "$NAVRO_TEST_PLANT_DIR" >/dev/null
    if [ -n "$HOST_PID" ] && kill -0 "$HOST_PID" 2>/dev/null; then
        "$WINESERVER" -k 2>/dev/null
    fi
    stop_display
}

# A virtual X display of its own: DISPLAY is set to it.
start_display() {
    local number=90
    while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do
        number=$((number + 1))
    done
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=:$number
    local tries
    for tries in $(seq 50); do
        xdotool getmouselocation >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "the virtual display :$number did not start"
}

# The id of the first visible window whose title matches PATTERN, waiting up to 60 s for it.
wait_for_window() {
    local pattern=$1 id tries
    for tries in $(seq 240); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.25
    done
    return 1
}

# Visible top-level windows with a title, one "ID TITLE" a line.
visible_windows() {
    local id
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        echo "$id $(xdotool getwindowname "$id" 2>/dev/null)"
    done
}

# Saves a picture of window ID as NAME.png in the work folder and fails when it is all one colour
# (a window that never painted).
picture_of() {
    local id=$1 name=$2 file=$NAVRO_WORK_DIR/$2.png colours
    # Painting follows showing: a moment for the first paint.
    sleep 2
    import -window "$id" "$file" 2>/dev/null || fail "no picture of the $name window"
    colours=$(/usr/bin/convert "$file" -format '%k' info:)
    echo "the $name window: $(identify -format '%wx%h' "$file"), $colours colours ($file)"
    [ "$colours" -gt 16 ] || fail "the $name window shows $colours colours: it did not paint"
}

# A left click at X,Y of window ID, as the mouse does it (which also gives Wine's window the
# keyboard: there is no window manager to do that).
click() { xdotool mousemove --sync --window "$1" "$2" "$3" click 1; }

# Keys to window ID as typed on the keyboard, after a click at X,Y of it to give it the keyboard.
press_at() {
    local id=$1 x=$2 y=$3
    shift 3
    click "$id" "$x" "$y"
    sleep 0.3
    xdotool key --clearmodifiers "$@"
}

# Waits up to 10 s until no visible window's title matches PATTERN.
wait_until_gone() {
    local tries
    for tries in $(seq 40); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.25
    done
    return 1
}

PLANT_DB=$(cd "$(dirname "$0")/../.." && pwd)/scripts/plant-db

# Visualiza on FORM: the preview opens with its first page drawn (a picture NAME.png), and Esc,
# wherever the keyboard is in it, closes it again.
preview_once() {
    local form=$1 name=$2 preview
    click "$form" 37 20
    preview=$(wait_for_window '^Visualização$') \
        || fail "Visualiza opened no preview: $(visible_windows)"
    picture_of "$preview" "$name"
    press_at "$preview" 500 300 Escape
    wait_until_gone '^Visualização$' || fail "Esc did not close the preview"
}

scenario_form() {
    start_display
    trap end_form_run EXIT
    local status_file=$NAVRO_WORK_DIR/status log=$NAVRO_WORK_DIR/report-host.log
    (
        status=0
        cd "$NAVRO_WINDOWS_DIST"
        V95396_IR20391_CONFIG=$(winpath "$SETTINGS") "$WINE" report-host.exe show \
            --connection "$(winpath "$CONNECTION")" --non-modal >"$log" 2>&1 || status=$?
        echo "$status" >"$status_file"
    ) &
    HOST_PID=$!
    local form
    form=$(wait_for_window '^R01 - Monitoramento') \
        || fail "the parameter form did not open: $(cat "$log")"
    picture_of "$form" form

    # The demo day typed into "Data do Abate" (the form's own places: the date box, the tool bar's
    # Visualiza and Sair), then Visualiza: the preview with the day's first page.
    press_at "$form" 150 120 0 8 1 2 2 0 2 6
    preview_once "$form" preview

    # The server ends the session between two runs: the next run connects again.
    "$PLANT_DB" end-sessions --dir "$NAVRO_TEST_PLANT_DIR" >/dev/null \
        || fail "the library's session could not be ended"
    preview_once "$form" preview-after-reconnect

    # The server stops: the next Visualiza fails inside the form's loop and shows its error box.
    "$PLANT_DB" stop --dir "$NAVRO_TEST_PLANT_DIR" >/dev/null
    SERVER_STOPPED=true
    click "$form" 37 20
    local tries box
    for tries in $(seq 120); do
        box=$(visible_windows \
            | awk '!/^[0-9]+ (R01 - Monitoramento|Visualização$)/ { print $1; exit }')
        [ -n "$box" ] && break
        sleep 0.25
    done
    [ -n "$box" ] || fail "the failed run showed no error box: $(visible_windows)"
    picture_of "$box" error-box
    local title
    title=$(xdotool getwindowname "$box")
    press_at "$box" 10 10 Return
    wait_until_gone "^$title\$" || fail "Enter did not close the error box"
    "$PLANT_DB" start --dir "$NAVRO_TEST_PLANT_DIR" >/dev/null
    SERVER_STOPPED=false

    # The process lives on: the form closes through its Sair, and the process ends well.
    kill -0 "$HOST_PID" 2>/dev/null || fail "the host ended with the error box: $(cat "$log")"
    click "$form" 175 20
    for tries in $(seq 120); do
        kill -0 "$HOST_PID" 2>/dev/null || break
        sleep 0.25
    done
    kill -0 "$HOST_PID" 2>/dev/null && fail "the host did not end after its form closed"
    "$WINESERVER" -w
    [ "$(cat "$status_file")" = 0 ] \
        || fail "the host exited with $(cat "$status_file"): $(cat "$log")"
    echo "PASS: the form, the preview and an error box under Wine; the host exited with 0"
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
        "$WINE" "$(basename "$program")" -o "$(winpath "$report"),txt" || status=$?
    [ -f "$report" ] || fail "$program wrote no report (exit code $status)"
    tr -d '\r' <"$report"
    return "$status"
}

prepare_prefix
case "${1:-}" in
    host) prepare_plant && scenario_host ;;
    export) prepare_plant && scenario_export ;;
    form) prepare_plant && scenario_form ;;
    pascal) prepare_plant && scenario_pascal ;;
    unit) [ $# = 2 ] || fail "usage: wine-test.sh unit PROGRAM"; scenario_unit "$2" ;;
    *) echo "usage: wine-test.sh host|export|form|pascal|unit PROGRAM" >&2; exit 2 ;;
esac
