#!/usr/bin/env bash
# Starts the application in run mode against the simulated instrument: the simulator plays the
# VT62 on a pseudo-terminal, the application finds it as COM1, and its settings live in a private
# folder, so a user's own Tarvelo.ini is never touched. Press "Measure Start" to see live samples;
# the profile crosses the alarm values written below now and then.
#
#   scripts/run-with-simulator.sh [BUILD_DIR]
#
# TARVELO_RUN_DIR overrides the private application folder (default BUILD_DIR/run). A Tarvelo.ini
# or Language.dat already there is kept, so settings changed in the program last from run to run.
# TARVELO_RUN_PREPARE_ONLY=1 writes the folder's files and starts nothing.
set -euo pipefail

build=${1:-build}
app=$build/tarvelo
simulator=$build/tarvelo-sim
if [[ ${TARVELO_RUN_PREPARE_ONLY:-} != 1 ]]; then
    for program in "$app" "$simulator"; do
        [[ -x $program ]] || { echo "$program is missing; build first (make build)" >&2; exit 1; }
    done
fi

app_dir=${TARVELO_RUN_DIR:-$build/run}
mkdir -p "$app_dir/data"
app_dir=$(cd "$app_dir" && pwd)
link_dir=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-run.XXXXXX")
device=$link_dir/tarvelo-device

simulator_pid=
cleanup() {
    if [[ -n $simulator_pid ]]; then
        kill "$simulator_pid" 2>/dev/null || true
        wait "$simulator_pid" 2>/dev/null || true
    fi
    rm -rf "$link_dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The settings file in the program's own layout (CR LF lines), run mode on COM1, one sample a
# second, alarm values low enough for the profile to cross them.
version=$(sed -n 's/^project(Tarvelo VERSION \([0-9]*\)\.\([0-9]*\)\.\([0-9]*\).*/\1\2\30/p' "$(dirname "$0")/../CMakeLists.txt")
if [[ ! -f $app_dir/Tarvelo.ini ]]; then
    printf '%s\r\n' \
        "[Tarvelo Software Version]" "Tarvelo_Ver.${version:-2020}" "" \
        "[Computer Setting]" "ProgMode= True" "DefaultFolder=$app_dir/data" "" \
        "[Com Port]" "RsPort_CH1=COM1" "RsSpeed_CH1=38400" "RsDataBit_CH1=8" "RsParity_CH1=N" \
        "RsStopBit_CH1=1" "RsFlow_CH1= 3" " " \
        "[Tarvelo Setting]" "DustMeasureNumber= 100" "DustMeasureTime_Hour= 0" "DustMeasureTime_Minute= 1" \
        "DustMeasureTime_Second= 0" "DustMeasureStartDate=" "DustMeasureStartTime=" \
        "DustMeasureTotalTime_Hour= 1" "DustMeasureTotalTime_Minute= 40" "DustMeasureTotalTime_Second= 0" \
        "TarveloKFactor= .0013" " " \
        "[Measure]" "MeasureNumber= 600" "MeasureTime_Hour= 0" "MeasureTime_Minute= 1" \
        "TotalMeasureTime_Hour= 0" "TotalMeasureTime_Minute= 10" "TotalMeasureTime_Second= 0" \
        "BarGraphViewFlg= 0" " " \
        "[Alarm]" "TWA_Alarm= .05" "STEL_Alarm= .08" "C_Alarm= .15" " " \
        "[Graph Setting]" "RelativeCFlg= False" "RelativeIntegratedFlg= False" "MassCFlg= True" \
        "MassIntegratedFlg= False" "MassTWAFlg= True" "MassSTELFlg= True" "AlarmCFlg= True" \
        "AlarmTWAFlg= True" "AlarmSTELFlg= True" >"$app_dir/Tarvelo.ini"
fi
# English without the first-start language question.
[[ -f $app_dir/Language.dat ]] || printf 'Language = 1\r\n' >"$app_dir/Language.dat"
[[ ${TARVELO_RUN_PREPARE_ONLY:-} == 1 ]] && exit 0

# Mostly around 0.06 mg/m3 with a peak now and then: TWA above 0.05 soon, a ceiling peak above 0.15
# about every twenty seconds, and after a quarter of an hour the STEL above 0.08.
profile=$link_dir/profile.txt
printf '%s\n' 0.041 0.052 0.063 0.058 0.071 0.066 0.049 0.083 0.094 0.072 \
    0.061 0.055 0.068 0.079 0.188 0.121 0.074 0.062 0.057 0.069 >"$profile"

"$simulator" --link "$device" --profile "script:$profile" \
    --transcript "$app_dir/simulator-transcript.log" >/dev/null &
simulator_pid=$!
for _ in $(seq 100); do
    [[ -e $device ]] && break
    kill -0 "$simulator_pid" 2>/dev/null || { echo "the simulator did not start" >&2; exit 1; }
    sleep 0.05
done
[[ -e $device ]] || { echo "the simulator's device did not appear" >&2; exit 1; }

echo "Simulated instrument on COM1 ($device); settings in $app_dir"
status=0
TARVELO_COM1=$device TARVELO_APP_DIR=$app_dir "$app" "${@:2}" || status=$?
exit "$status"
