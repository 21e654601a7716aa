#!/usr/bin/env bash
# Saves a picture of every screen of both programs into a folder, for review:
#   scripts/screenshots.sh <folder>
# Uses the programs built by scripts/test.sh (build/bin, or $BUILD_DIR/bin). Runs them on
# a fresh copy of the demo plant under a private X server (Xvfb, 1600 x 1000; the events
# log also at 1024 x 768) with the C locale, logs in, waits for a poll and opens every
# window and form it can reach; each is saved as <folder>/NN-name.png. Installs the X
# server and its tools when missing.
set -euo pipefail

[ $# -eq 1 ] || { sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-build}
case "$build_dir" in /*) ;; *) build_dir=$source_dir/$build_dir ;; esac
for program in NorvellDemo ZUKDemo; do
    [ -x "$build_dir/bin/$program" ] ||
        { echo "no $build_dir/bin/$program: build first (scripts/test.sh)" >&2; exit 1; }
done

source "$source_dir/scripts/lib/xsession.sh"
XInstallTools

work=$(mktemp -d)
# The programs started here, and the link program the workstation started: every
# process working in one of the plant folders under $work.
our_processes()
{
    local p
    for p in /proc/[0-9]*; do
        case "$(readlink "$p/cwd" 2>/dev/null)" in "$work"/plant*) echo "${p#/proc/}" ;; esac
    done
}
cleanup()
{
    local p
    for p in $(our_processes); do kill "$p" 2>/dev/null || true; done
    XStop
    rm -rf "$work"
}
trap cleanup EXIT
XStart

# A private plant, runtime folder, settings store and locale: nothing of the user's.
cp -r "$source_dir/demo" "$work/plant"
mkdir -m 700 "$work/runtime"
export QT_QPA_PLATFORM=xcb ZUK_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
export ZUK_LOGO_MS=3000
# A home of their own: the print dialog proposes its PDF file there.
mkdir -p "$work/home"
export HOME=$work/home
# The programs run with the C locale (they show the decimal comma all the same); the
# tools that type Cyrillic text need a UTF-8 one.
export LC_ALL=C.UTF-8
# Starts program $2 in the folder $1 in the background, with the C locale.
start_in() { (cd "$1" && exec env LANG=C LC_ALL=C "$2") >"$1.log" 2>&1 & }
plant=$work/plant
cd "$work"

# --- the workstation -------------------------------------------------------------------
start_in "$plant" "$build_dir/bin/NorvellDemo"
logo=$(xdotool search --sync --onlyvisible --class NorvellDemo | head -1)
XShot "$logo" "$out/01-logo.png"

form=$(XWaitWindow '^Общая план-схема' 60)
sleep 2
XShot "$form" "$out/02-login.png"

# Log in: the name field has the focus; Enter moves on to the shift and the crew.
XFocus "$form"
xdotool type --delay 50 "Иванов"
xdotool key Return Return Return
# Right after the log-in: the first object selected, the caption names the plant and the
# screen, before the first poll has coloured the map.
sleep 1
echo "  title: $(XTitle "$form")"
XShot "$form" "$out/02b-after-login.png"
# The link program's first cycle ends with its data-ready message: the map is coloured.
for _ in $(seq 120); do [ -s "$plant/CommonDB/zuk_data.dat" ] && break; sleep 0.5; done
sleep 8

# Geometry of the form as the workstation lays it out: the strip, then the map box; the
# demo's pictures are 780 pixels wide and carry three screens.
read -r form_w form_h < <(xdotool getwindowgeometry --shell "$form" |
    sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -sd' ')
map_left=160
tabs_top=$((34 + 28 - 12))
tab_x() { echo $((map_left + 780 - 3 * 106 - 6 + 3 + 106 * $1 + 53)); }

XShot "$form" "$out/03-map-screen1.png"
for screen in 2 3; do
    XClick "$form" "$(tab_x $((screen - 1)))" "$tabs_top"
    sleep 2
    echo "  title: $(XTitle "$form")"
    XShot "$form" "$out/0$((screen + 2))-map-screen$screen.png"
done
XClick "$form" "$(tab_x 0)" "$tabs_top"
sleep 2

# Silo 101 (map 165, 220): its menu, then its trend.
obj_x=$((map_left + 165)) obj_y=$((tabs_top + 14 + 220))
XClick "$form" "$obj_x" "$obj_y" 3
sleep 1
XShotScreen "$out/06-object-menu.png" "$form"
xdotool key Down Down Down Return # "Показать график", the third item
sleep 3
XShot "$form" "$out/07-map-trend.png"

# Silo 101's highest temperature set below its readings ("Уставки" in its menu, the fifth
# item): the next poll writes the longest alarm text of the events log, shown below.
XClick "$form" "$obj_x" "$obj_y" 3
sleep 1
xdotool key Down Down Down Down Down Return
sleep 1
XClick "$form" 608 148
xdotool key ctrl+a
xdotool type "20"
XClick "$form" 467 267
sleep 20

# The report form through its button, and back to the plant map through its own: the map's
# title and tabs stand in their band again. The buttons sit at the right end of the row, a
# fixed distance from the form's right edge.
XClick "$form" $((form_w - 318)) 20 # "Работа с отчётами"
if reports=$(XWaitWindow '^Работа с отчётами' 10); then
    sleep 2
    XShot "$reports" "$out/07b-report-form.png"
    XClick "$reports" 858 347 # "Общая план-схема"
    sleep 2
    XShot "$form" "$out/07c-map-after-report.png"
fi

# "Журнал температур" on the plant map: the print settings, the preview of the first
# building, printed from the preview's tool bar (to a PDF file); the preview stays.
XClick "$form" $((form_w - 179)) 20 # "Журнал температур"
sleep 1
XClick "$form" $((form_w / 2 - 87)) $((form_h / 2 + 80)) # "Просмотр"
if preview=$(XWaitWindow '^Просмотр отчёта' 15); then
    sleep 2
    XClick "$preview" 672 17 # the tool bar's "Печать"
    sleep 2
    xdotool key Return # the print dialog: to the file it proposes
    sleep 3
    XShot "$preview" "$out/07d-preview-after-print.png"
    # One preview per building: each Esc closes one.
    for _ in 1 2 3; do
        w=$(XWaitWindow '^Просмотр отчёта' 3) || break
        XFocus "$w"
        xdotool key Escape
        sleep 2
    done
fi

# --- the link program beside it ----------------------------------------------------------
if link=$(XWaitWindow '^Интерфейс с ЗУК' 10); then
    XShot "$link" "$out/08-link.png"
    # Its menu (right button on the form), then the administrator's password box.
    XClick "$link" 300 80 3
    sleep 1
    XShotScreen "$out/09-link-menu.png"
    xdotool key Escape
fi

# --- the link program alone: its synoptic view ---------------------------------------------
# On a second copy of the plant with a runtime folder of its own, so that it does not
# meet the first pair's link program.
for p in $(our_processes); do kill "$p" 2>/dev/null || true; done
cp -r "$source_dir/demo" "$work/plant2"
mkdir -m 700 "$work/runtime2"
ZUK_RUNTIME_DIR=$work/runtime2 start_in "$work/plant2" "$build_dir/bin/ZUKDemo"
if synoptic=$(XWaitWindow '^Показания датчиков термоподвески' 30); then
    sleep 6
    XShot "$synoptic" "$out/10-synoptic.png"
    # The next channel through the spin edit's up arrow.
    XClick "$synoptic" 452 11
    sleep 2
    XShot "$synoptic" "$out/11-synoptic-channel2.png"
fi
if link=$(XWaitWindow '^Интерфейс с ЗУК' 5); then
    XShot "$link" "$out/12-link-alone.png"
fi
# --- the events log with a long alarm text at 1024 x 768 -------------------------------------
# The first plant again, under a screen of 1024 x 768: its log holds silo 101's alarm.
for p in $(our_processes); do kill "$p" 2>/dev/null || true; done
sleep 2
XStop
XStart 1024x768
start_in "$plant" "$build_dir/bin/NorvellDemo"
if form=$(XWaitWindow '^Общая план-схема' 60); then
    sleep 2
    XFocus "$form"
    xdotool type --delay 50 "Иванов"
    xdotool key Return Return Return
    sleep 5
    XClick "$form" 162 20 # "Журнал событий"
    if XWaitWindow '^Журнал событий$' 10 >/dev/null; then
        sleep 2
        XShotScreen "$out/13-events-log-1024x768.png"
    fi
fi
echo "pictures in $out"
