#!/usr/bin/env bash
# Starts the real program under a private Xvfb display and uses it as a
# person would. Usage: run_e2e.sh <scenario> <orven> <xclose> <data dir> <out dir> <Qt plugin dir>
set -euo pipefail
scenario=$1 orven=$2 xclose=$3 data=$4 out=$5 plugins=$6
mkdir -p "$out"
work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/log" ] && sed 's/^/  program: /' "$work/log"; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb

mkdir "$work/run"
cp "$data"/*.txt "$work/run/"
[ "$scenario" = database_missing ] || cp "$data/ORVEN.mdb" "$work/run/"
cd "$work/run"

if [ "$scenario" = driver_missing ]; then
    # A copy of the program whose Qt finds every plugin but the SQL drivers.
    mkdir -p "$work/bin" "$work/plugins"
    cp "$orven" "$work/bin/orven"
    for kind in platforms platforminputcontexts xcbglintegrations imageformats; do
        [ -d "$plugins/$kind" ] && ln -s "$plugins/$kind" "$work/plugins/$kind"
    done
    printf '[Paths]\nPlugins=%s\n' "$work/plugins" >"$work/bin/qt.conf"
    orven="$work/bin/orven"
fi

"$orven" >"$work/log" 2>&1 &
app_pid=$!

find_window() { # <title regex>
    timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1
}
position_of() { xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p'; }
wait_for_exit() {
    for _ in $(seq 300); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app_pid" 2>/dev/null; then
        import -window root "$out/$scenario-stuck.png" || true
        for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
            echo "  visible window: $(xdotool getwindowname "$w")"
        done
        fail "the program did not end after its main window closed"
    fi
    local code=0
    wait "$app_pid" || code=$?
    app_pid=""
    [ "$code" -eq 0 ] || fail "exit code $code"
}
gongli() { sqlite3 ORVEN.mdb "select $1 from $2 where 属性 = '公历'"; }

case "$scenario" in
start_and_choose_year)
    main=$(find_window '^ORVEN\(TARVON\)V4\.1')
    [ -n "$main" ] || fail "no main window"
    [ "$(position_of "$main")" = "0,0" ] || fail "main window at $(position_of "$main"), not 0,0"
    sleep 1
    import -window root "$out/$scenario-start.png"

    # The current almanac year starts on January's Major Cold day.
    year=$(date +%Y)
    day=$(sqlite3 ORVEN.mdb "select zhongqiday from calendar where nian = $year and jieqimonth = 1")
    today=$(date +%Y%m%d)
    [ "$today" -lt "$(printf '%d01%02d' "$year" "$day")" ] && year=$((year - 1))
    start=$(gongli 初运 yun)
    [ "${start:0:5}" = "$year-" ] || fail "初运 of the start-up is '$start', not in $year"
    case "$(gongli 终气 qi)" in *到$((year + 1))-01-*) ;; *) fail "终气 is '$(gongli 终气 qi)'" ;; esac

    # Open the year list, move two entries up and take that year.
    xdotool mousemove --window "$main" 480 50 click 1
    sleep 0.5
    xdotool key Up Up Return
    sleep 1
    chosen=$((year - 2))
    start=$(gongli 初运 yun)
    [ "${start:0:5}" = "$chosen-" ] || fail "after choosing $chosen, 初运 is '$start'"
    import -window root "$out/$scenario-chosen.png"

    "$xclose" "$main"
    wait_for_exit
    ;;
database_missing)
    # The connection and both grid queries at creation, then the first
    # showing's reconnect: four error boxes, one after the other.
    for n in 1 2 3 4; do
        box=$(find_window '^orven$')
        [ -n "$box" ] || fail "error box $n did not appear"
        [ "$n" -eq 1 ] && import -window root "$out/$scenario-box.png"
        xdotool windowfocus --sync "$box" key Return
        # The next box may open at once: wait for this one to go first.
        for _ in $(seq 50); do
            xdotool search --onlyvisible --name '^orven$' 2>/dev/null | grep -qx "$box" || break
            sleep 0.1
        done
    done
    main=$(find_window '^ORVEN\(TARVON\)V4\.1')
    [ -n "$main" ] || fail "no main window after the error boxes"
    [ "$(position_of "$main")" = "212,135" ] || fail "main window at $(position_of "$main")"
    [ -z "$(xdotool search --onlyvisible --name '^orven$' 2>/dev/null)" ] || fail "a fifth box"
    [ ! -e ORVEN.mdb ] || fail "the program created ORVEN.mdb"
    sleep 1 # let the window settle, as a user's click would come later
    import -window root "$out/$scenario-main.png"
    "$xclose" "$main"
    wait_for_exit
    ;;
driver_missing)
    # Without the data-access layer the start-up ends with the fatal box and
    # exit code 1, before any window of the program shows.
    box=$(find_window '^Application Error$')
    [ -n "$box" ] || fail "no fatal error box"
    [ -z "$(xdotool search --onlyvisible --name '^ORVEN' 2>/dev/null)" ] || fail "a window showed"
    import -window root "$out/$scenario-box.png"
    xdotool windowfocus --sync "$box" key Return
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    code=0
    wait "$app_pid" || code=$?
    app_pid=""
    [ "$code" -eq 1 ] || fail "exit code $code, not 1"
    ;;
*) fail "unknown scenario $scenario" ;;
esac
echo "PASS: $scenario"
