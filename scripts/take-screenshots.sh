#!/usr/bin/env bash
# Takes the screenshots of the README and the manual from the running program, so they show the
# program as it is: under a virtual X server of its own, the application in run mode on the
# simulated instrument (scripts/run-with-simulator.sh), in English and in Japanese. Keys are sent
# with xdotool; the pictures are cut out with ImageMagick's import.
#
#   scripts/take-screenshots.sh [BUILD_DIR] [OUT_DIR]      (default build, docs/images)
#
# Tarvelo runs once per user: end a copy of your own before taking them.
# TARVELO_SHOT_DISPLAY sets the X display (default :87); TARVELO_SHOT_SAMPLES how many seconds the
# measurement runs before the main window is taken (default 40).
set -euo pipefail

build=${1:-build}
out=${2:-$(dirname "$0")/../docs/images}
display=${TARVELO_SHOT_DISPLAY:-:87}
seconds=${TARVELO_SHOT_SAMPLES:-40}
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (make deps installs it)" >&2; exit 1; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-shots.XXXXXX")

xvfb_pid=
run_pid=
cleanup() {
    # The run script, the simulator and the program are one process group of their own.
    [[ -n $run_pid ]] && { kill -- "-$run_pid" 2>/dev/null || true; wait "$run_pid" 2>/dev/null || true; }
    [[ -n $xvfb_pid ]] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x860x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# The id of the visible window with the title given (a regular expression), once it is there.
window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
        [[ -n $id ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "no window '$1' appeared" >&2
    return 1
}

shoot() {  # window-id file
    sleep 0.5  # the window's first paint after it was mapped
    import -window "$1" "$out/$2"
    echo "$out/$2"
}

keys() {  # window-id keys...
    local id=$1
    shift
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    xdotool key --clearmodifiers "$@"
}

missed=0
for language in en ja; do
    app_dir=$work/$language
    TARVELO_RUN_PREPARE_ONLY=1 TARVELO_RUN_DIR=$app_dir bash "$(dirname "$0")/run-with-simulator.sh" "$build"
    if [[ $language == ja ]]; then
        printf 'Language = 0\r\n' >"$app_dir/Language.dat"
        export LANG=ja_JP.UTF-8 LANGUAGE=ja
    else
        export LANG=C.UTF-8 LANGUAGE=en
    fi
    TARVELO_RUN_DIR=$app_dir setsid bash "$(dirname "$0")/run-with-simulator.sh" "$build" >/dev/null 2>&1 &
    run_pid=$!
    main=$(window 'Model VT62')  # the main window's title in either language
    xdotool windowsize --sync "$main" 1280 820 windowmove "$main" 0 0

    # The dialogs before there are data (Graph Setting would ask to save them), each opened from
    # its menu or button and closed with Escape. The instrument's menu is reached from the
    # measurement menu: "Tool" and "Tarvelo" share an access key in English.
    for entry in "alt+m m|measure-setting" "alt+s c|communication-setting" "alt+s n|network-setting" \
                 "alt+t g|graph-setting" "alt+m Right s|instrument-setting" "click|data-read"; do
        shortcut=${entry%|*}
        name=${entry#*|}
        before=$(xdotool search --onlyvisible --name '.' 2>/dev/null | sort)
        if [[ $shortcut == click ]]; then
            # The Data Transfer button, third in the side panel.
            xdotool mousemove --window "$main" 1131 167 click 1
        else
            keys "$main" $shortcut
        fi
        sleep 2
        dialog=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --name '.' 2>/dev/null | sort) | tail -1)
        if [[ -z $dialog ]]; then
            echo "the $name window did not open" >&2
            missed=1
            continue
        fi
        shoot "$dialog" "$name.$language.png"
        keys "$dialog" Escape
        sleep 1
    done

    keys "$main" alt+m s  # Measurement > Measure Start
    xdotool key Escape    # leaves the menu bar
    xdotool mousemove 0 0
    sleep "$seconds"
    shoot "$main" "main-window.$language.png"
    keys "$main" alt+m e  # Measurement > Measure End
    sleep 2

    keys "$main" ctrl+q
    xdotool key --clearmodifiers n 2>/dev/null || true  # "Data is not saved. Do you save?" No
    wait "$run_pid" 2>/dev/null || true
    run_pid=
done
exit "$missed"
