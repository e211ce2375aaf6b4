#!/usr/bin/env bash
# Starts the real program under a private Xvfb display and uses it as a
# person would.
# Usage: run_e2e.sh <scenario> <orven> <xclose> <xping> <data dir> <out dir> <Qt plugin dir>
#
# Every step waits for a condition, bounded by $patience: a busy machine may
# make the program slow, but never lets a step go ahead before the program
# is ready for it, and a step that never becomes possible fails saying so.
set -euo pipefail
scenario=$1 orven=$2 xclose=$3 xping=$4 data=$5 out=$6 plugins=$7
patience=30 # seconds any one step may take
mkdir -p "$out"
rm -f "$out/$scenario"-*.png # a screenshot left by an earlier run would mislead
work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -f "$work/log" ] && sed 's/^/  program: /' "$work/log"
    if [ -n "$xvfb_pid" ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "  Xvfb has ended"
        sed 's/^/  Xvfb: /' "$work/xvfb.log"
    fi
    exit 1
}

# wait_for <seconds> <condition> [arguments]: polls the condition until it
# holds; fails (status 1) once the time is up.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# -noreset: a server that resets when its last client leaves refuses the
# clients that come meanwhile, and the short-lived connections of the checks
# below would race the program's own.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display_named() { [ -s "$work/display" ]; }
wait_for "$patience" display_named || fail "Xvfb did not start"
display=$(cat "$work/display")
export DISPLAY=":$display"
display_answers() { xdotool getdisplaygeometry >/dev/null 2>&1; }
wait_for "$patience" display_answers || fail "display $DISPLAY does not take clients"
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

# Conditions on the display. Each returns 0 when it holds and sets the
# variable named in its comment.
seen=""   # windows already handled, never taken for a new one
window="" # new_window: the window found
new_window() { # <title regex>: a visible window so titled that is not in $seen
    local w
    for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        case " $seen " in
        *" $w "*) ;;
        *)
            window=$w
            return 0
            ;;
        esac
    done
    return 1
}
window_gone() { # <window>: no longer on the screen
    local w
    for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        [ "$w" != "$1" ] || return 1
    done
}
popup="" # popup_open: the drop-down window
popup_open() { # the program's drop-down list is on the screen
    local w info
    for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        info=$(xwininfo -id "$w" 2>/dev/null) || continue
        # A drop-down is the program's only override-redirect window.
        if [[ $info == *'Override Redirect State: yes'* ]]; then
            popup=$w
            return 0
        fi
    done
    return 1
}
has_focus() { # <window>: gives it the keyboard focus; holds once it has it
    xdotool windowfocus "$1" 2>/dev/null || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}
program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

# Steps.
wait_window() { # <title regex> <what>: sets $window to a new such window
    wait_for "$patience" new_window "$1" || fail "$2"
    seen="$seen $window"
}
# The program has handled every event so far (its windows are painted).
settle() { "$xping" "$1" "$patience" || fail "the program does not answer on its window"; }
shot() { # <window> <name>: a screenshot once the program has painted
    settle "$1"
    import -window root "$out/$scenario-$2.png" || fail "no screenshot $2"
}
# A key to a window of the program, sent only once that window has the focus.
press() { # <window> <key> <what>
    wait_for "$patience" has_focus "$1" || fail "$3 did not take the focus"
    xdotool key "$2"
}
# One close, as from a window manager's close box; the program must end.
close_and_wait_for_exit() { # <main window>
    "$xclose" "$1" || fail "the close message was not delivered"
    if ! wait_for "$patience" program_ended; then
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
position_of() { xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p'; }
# Reads wait out the program's writes rather than failing on a locked file.
sql() { sqlite3 -cmd '.timeout 5000' ORVEN.mdb "$1"; }
gongli() { sql "select $1 from $2 where 属性 = '公历'"; }
start="" # set_up: 初运 as last read
set_up() { # <year> [终气 pattern]: the step dates of that year are stored
    start=$(gongli 初运 yun 2>/dev/null) || return 1
    [ "${start:0:5}" = "$1-" ] || return 1
    # shellcheck disable=SC2254 # the pattern is a glob
    [ $# -lt 2 ] || case "$(gongli 终气 qi 2>/dev/null)" in $2) ;; *) return 1 ;; esac
}

case "$scenario" in
start_and_choose_year)
    wait_window '^ORVEN\(TARVON\)V4\.1' "no main window"
    main=$window
    [ "$(position_of "$main")" = "0,0" ] || fail "main window at $(position_of "$main"), not 0,0"
    shot "$main" start

    # The current almanac year starts on January's Major Cold day.
    year=$(date +%Y)
    day=$(sql "select zhongqiday from calendar where nian = $year and jieqimonth = 1")
    today=$(date +%Y%m%d)
    [ "$today" -lt "$(printf '%d01%02d' "$year" "$day")" ] && year=$((year - 1))
    wait_for "$patience" set_up "$year" "*到$((year + 1))-01-*" ||
        fail "the start-up did not store $year: 初运 is '$start', 终气 is '$(gongli 终气 qi)'"

    # Open the year list with a click, move two entries up inside the open
    # list and take that year. The keys wait for the list to be on the
    # screen: on the closed list they would pick entries by themselves.
    popup_open && fail "a drop-down is open before the click"
    xdotool mousemove --window "$main" 480 50 click 1
    wait_for "$patience" popup_open || fail "the year list did not drop down on a click"
    xdotool key Up Up Return
    wait_for "$patience" window_gone "$popup" || fail "the year list stayed open after Return"
    chosen=$((year - 2))
    wait_for "$patience" set_up "$chosen" || fail "after choosing $chosen, 初运 is '$start'"
    shot "$main" chosen

    close_and_wait_for_exit "$main"
    ;;
database_missing)
    # The connection and both grid queries at creation, then the first
    # showing's reconnect: four error boxes, one after the other. Each is
    # dismissed with Return once it has the focus, and gone before the next.
    for n in 1 2 3 4; do
        wait_window '^orven$' "error box $n did not appear"
        box=$window
        [ "$n" -eq 1 ] && shot "$box" box
        press "$box" Return "error box $n"
        wait_for "$patience" window_gone "$box" || fail "error box $n did not close on Return"
    done
    wait_window '^ORVEN\(TARVON\)V4\.1' "no main window after the error boxes"
    main=$window
    [ "$(position_of "$main")" = "212,135" ] || fail "main window at $(position_of "$main")"
    shot "$main" main
    # A box opened by anything the program has handled by now is mapped.
    new_window '^orven$' && fail "a fifth box"
    [ ! -e ORVEN.mdb ] || fail "the program created ORVEN.mdb"
    close_and_wait_for_exit "$main"
    ;;
driver_missing)
    # Without the data-access layer the start-up ends with the fatal box and
    # exit code 1, before any window of the program shows.
    wait_window '^Application Error$' "no fatal error box"
    box=$window
    shot "$box" box
    [ -z "$(xdotool search --onlyvisible --name '^ORVEN' 2>/dev/null)" ] || fail "a window showed"
    press "$box" Return "the fatal error box"
    wait_for "$patience" program_ended || fail "the program did not end after the fatal box"
    code=0
    wait "$app_pid" || code=$?
    app_pid=""
    [ "$code" -eq 1 ] || fail "exit code $code, not 1"
    ;;
*) fail "unknown scenario $scenario" ;;
esac
echo "PASS: $scenario"
