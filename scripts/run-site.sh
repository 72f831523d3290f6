#!/usr/bin/env bash
# A whole site on one machine: a Mosquitto broker of its own on a free port, three simulated
# instruments with different concentration profiles, three copies of the application publishing
# to the broker (each in its own application folder, on its own port, measuring once a second)
# and tarvelo-watch in this terminal showing the three stations. Ctrl+C ends everything.
#
#   scripts/run-site.sh [BUILD_DIR]
#
# TARVELO_SITE_DIR overrides the site's folder (default BUILD_DIR/site). site-1 is an unattended
# station (it measures from its start, by itself); its simulator is stopped after 30 seconds and
# started again 15 seconds later, and site-1 goes link_lost, idle and measuring again on its own.
# The other copies get their "Measure Start" pressed once their windows are up (with xdotool, when
# there is a display).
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
app_pids=()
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
start_simulator() {
    "$build/tarvelo-sim" --link "$links/vt62-$1" --profile "${profiles[$1 - 1]}" --seed "$1" >/dev/null &
    pids+=($!)
}
for n in 1 2 3; do
    device=$links/vt62-$n
    start_simulator "$n"
    [[ $n -eq 1 ]] && sim1=$!
    station_dir=$site/station-$n
    TARVELO_RUN_DIR=$station_dir TARVELO_RUN_PREPARE_ONLY=1 bash "$scripts/run-with-simulator.sh" "$build"
    unattended=$([[ $n -eq 1 ]] && echo 1 || echo 0)
    printf '[Network]\nPublish=1\nHost=127.0.0.1\nPort=%s\nTLS=0\nCAFile=\nUserName=\nStation=site-%s\nTopicPrefix=tarvelo\nUnattended=%s\n' \
        "$port" "$n" "$unattended" >"$station_dir/Network.ini"
    for _ in $(seq 100); do [[ -e $device ]] && break; sleep 0.05; done
    # A folder and a port of its own: a station of its own, beside the others.
    TARVELO_COM1=$device "$build/tarvelo" --app-dir "$station_dir" >"$station_dir/tarvelo.log" 2>&1 &
    pids+=($!)
    app_pids[n]=$!
done

if [[ -n ${DISPLAY:-} ]] && command -v xdotool >/dev/null; then
    (
        # site-1 measures by itself; the others are started as a person would.
        for n in 2 3; do
            window=
            for _ in $(seq 100); do
                window=$(xdotool search --pid "${app_pids[n]}" --name '^Digital Tarvelo Model VT62 Software$' \
                    2>/dev/null | head -n 1 || true)
                [[ -n $window ]] && break
                sleep 0.2
            done
            [[ -n $window ]] && xdotool windowactivate --sync "$window" key --clearmodifiers alt+m s 2>/dev/null || true
            sleep 0.3
        done
    ) &
fi

# The unattended station's instrument goes away and comes back while the site runs.
(
    sleep 30
    kill "$sim1" 2>/dev/null || true
    sleep 15
    exec "$build/tarvelo-sim" --link "$links/vt62-1" --profile "${profiles[0]}" --seed 1 >/dev/null
) &
pids+=($!)

echo "Broker on 127.0.0.1:$port; stations in $site"
"$build/tarvelo-watch" --broker "127.0.0.1:$port" --prefix tarvelo
