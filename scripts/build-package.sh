#!/usr/bin/env bash
# Builds the Debian package in its own build folder: only what the package holds (the program, the
# simulator, the watcher, their manual pages, the manual), with Debian's hardening flags, then checks it and fails on any
# finding. Usage: build-package.sh BUILD_DIR JOBS
set -euo pipefail
build=${1:-build-package}
jobs=${2:-4}
source_dir=$(cd "$(dirname "$0")/.." && pwd)

# Debian's compiler and linker flags, with every hardening feature (bindnow included).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS

cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON > /dev/null
cmake --build "$build" -j "$jobs" --target tarvelo tarvelo-sim tarvelo-watch tarvelo_package_files
rm -f "$build"/tarvelo_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
bash "$source_dir/scripts/check-package.sh" "$build"/tarvelo_*.deb
