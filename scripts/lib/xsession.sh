# shellcheck shell=bash
# Drives the programs under a private X server: start it, find windows by title, type,
# click and save pictures. Sourced by scripts/screenshots.sh; every name starts with X.

XInstallTools()
{
    local packages=(xvfb xdotool imagemagick x11-utils) missing=() p sudo_cmd=""
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

# Starts Xvfb (1600 x 1000, or the size $1 gives, as 1024x768) on the first free display
# from 90 on and exports DISPLAY.
XStart()
{
    local n size=${1:-1600x1000}
    for n in $(seq 90 190); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
    done
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    X_SERVER_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "the X server did not start" >&2
    return 1
}

XStop()
{
    [ -n "${X_SERVER_PID:-}" ] && kill "$X_SERVER_PID" 2>/dev/null
    X_SERVER_PID=""
}

# The id of the first shown window whose title matches the pattern (grep -E), waiting up
# to $2 seconds (default 30); nothing and status 1 when none appears.
XWaitWindow()
{
    local pattern=$1 limit=${2:-30} w
    for _ in $(seq $((limit * 5))); do
        for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            if xdotool getwindowname "$w" 2>/dev/null | grep -qE -- "$pattern"; then
                echo "$w"
                return 0
            fi
        done
        sleep 0.2
    done
    return 1
}

XTitle() { xdotool getwindowname "$1" 2>/dev/null; }

# Saves window $1 (raised first) as $2.
XShot()
{
    xdotool windowraise "$1" 2>/dev/null || true
    sleep 0.5
    import -window "$1" "$2"
    echo "saved $2"
}

# Saves the whole screen as $1, cut to the rectangle of window $2 when given (menus and
# other pop-ups are windows of their own).
XShotScreen()
{
    if [ -n "${2:-}" ]; then
        local x y w h
        eval "$(xdotool getwindowgeometry --shell "$2" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/&/p')"
        x=$X y=$Y w=$WIDTH h=$HEIGHT
        import -window root -crop "${w}x${h}+${x}+${y}" +repage "$1"
    else
        import -window root "$1"
    fi
    echo "saved $1"
}

# Clicks button $4 (1 left, 3 right) at ($2, $3) inside window $1.
XClick()
{
    local x y
    eval "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(X\|Y\)=/&/p')"
    x=$X y=$Y
    xdotool mousemove $((x + $2)) $((y + $3)) click "${4:-1}"
    sleep 0.5
}

# Types text and keys into window $1 (focused first): XKeys <window> type "text" | key <keys>...
XFocus() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; }
