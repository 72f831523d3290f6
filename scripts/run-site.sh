#!/usr/bin/env bash
# A whole site on one machine: a Mosquitto broker of its own on a free port, three simulated
# instruments with different concentration profiles, three copies of the application publishing
# to the broker (each in its own application folder, on its own port, measuring once a second)
# and tarvelo-watch in this terminal showing the three stations. Ctrl+C ends everything.
#
#   scripts/run-site.sh [BUILD_DIR]
#
# TARVELO_SITE_DIR overrides the site's folder (default BUILD_DIR/site). Every copy gets its
# "Measure Start" pressed once its window is up (with xdotool, when there is a display).
set -euo pipefail

build=${1:-build}
build=$(cd "$build" && pwd)
scripts=$(cd "$(dirname "$0")" && pwd)
for program in tarvelo tarvelo-sim tarvelo-watch; do
    [[ -x $build/$program ]] || { echo "$build/$program is missing; build first (make build)" >&2; exit 1; }
done
command -v mosquitto >/dev/null || { echo "mosquitto is missing (make deps installs it)" >&2; exit 1; }

site=${TARVELO_SITE_DIR:-$build/site}
mkdir -p "$site"
site=$(cd "$site" && pwd)
links=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-site.XXXXXX")

pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$links"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A port nothing listens on: the system's choice for a socket bound to port 0.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$site/mosquitto.conf" <<CONF
listener $port 127.0.0.1
allow_anonymous true
persistence false
log_dest file $site/mosquitto.log
CONF
[[ $(id -u) -eq 0 ]] && echo "user root" >>"$site/mosquitto.conf"
mosquitto -c "$site/mosquitto.conf" &
pids+=($!)
for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.05
done

profiles=("wave" "random:0.02:0.20" "ramp:0.01:0.30:120")
for n in 1 2 3; do
    device=$links/vt62-$n
    "$build/tarvelo-sim" --link "$device" --profile "${profiles[n - 1]}" --seed "$n" >/dev/null &
    pids+=($!)
    station_dir=$site/station-$n
    TARVELO_RUN_DIR=$station_dir TARVELO_RUN_PREPARE_ONLY=1 bash "$scripts/run-with-simulator.sh" "$build"
    printf '[Network]\nPublish=1\nHost=127.0.0.1\nPort=%s\nTLS=0\nCAFile=\nUserName=\nStation=site-%s\nTopicPrefix=tarvelo\n' \
        "$port" "$n" >"$station_dir/Network.ini"
    for _ in $(seq 100); do [[ -e $device ]] && break; sleep 0.05; done
    # A lock folder of its own: the copies run side by side.
    mkdir -p "$station_dir/run" && chmod 700 "$station_dir/run"
    XDG_RUNTIME_DIR=$station_dir/run TARVELO_COM1=$device TARVELO_APP_DIR=$station_dir \
        "$build/tarvelo" >"$station_dir/tarvelo.log" 2>&1 &
    pids+=($!)
done

if [[ -n ${DISPLAY:-} ]] && command -v xdotool >/dev/null; then
    (
        for _ in $(seq 100); do
            windows=$(xdotool search --name '^Digital Tarvelo Model VT62 Software$' 2>/dev/null || true)
            [[ $(wc -w <<<"$windows") -ge 3 ]] && break
            sleep 0.2
        done
        for window in $windows; do
            xdotool windowactivate --sync "$window" key --clearmodifiers alt+m s 2>/dev/null || true
            sleep 0.3
        done
    ) &
fi

echo "Broker on 127.0.0.1:$port; stations in $site"
"$build/tarvelo-watch" --broker "127.0.0.1:$port" --prefix tarvelo
