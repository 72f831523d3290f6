#!/usr/bin/env bash
# Installs the Debian packages the build, the tests (pdftoppm of poppler-utils shows them a printed page),
# `make run` and `make bench` (gnuplot, the peer of the render benchmark) need, only when some are missing.
# With the argument "fuzz" also clang and its libFuzzer and sanitizer runtimes, for `make fuzz`;
# with "package" the tools that check the Debian package; with "screenshots" the virtual X server and
# the tools that take the documentation's pictures.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6serialport6 libqt6opengl6-dev qt6-svg-dev
  qt6-l10n-tools libgl-dev
  libqcustomplot-dev libqcustomplot2.1-qt6
  libgtest-dev googletest
  fonts-ipafont-gothic fontconfig libfontconfig-dev
  qt6-qpa-plugins
  gnuplot-nox
  qcoro-qt6-dev libdeflate-dev qt6-translations-l10n
  libmosquitto-dev mosquitto openssl
  clang-format locales
  poppler-utils
  shared-mime-info
  python3-markdown
  python3
)
[ "${1:-}" = fuzz ] && packages+=(clang libclang-rt-14-dev)
[ "${1:-}" = package ] && packages+=(lintian appstream dpkg-dev fakeroot)
[ "${1:-}" = screenshots ] && packages+=(xvfb xdotool imagemagick)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
