#!/usr/bin/env bash
# Starts the application; the live-measurement set-up on the simulated instrument comes later.
set -euo pipefail
build=${1:-build}
exec "$build/tarvelo"
