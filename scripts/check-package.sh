#!/usr/bin/env bash
# Checks a built tarvelo .deb and fails on any finding: the files it must hold (dpkg-deb -c),
# nothing outside /usr, lintian without an error or a warning, the AppStream metainfo valid.
# Usage: check-package.sh PACKAGE.deb
set -euo pipefail
deb=${1:?usage: check-package.sh PACKAGE.deb}
[ -f "$deb" ] || { echo "check-package: $deb: no such package" >&2; exit 1; }
failed=0

listing=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
required=(
  /usr/bin/tarvelo
  /usr/bin/tarvelo-sim
  /usr/share/applications/tarvelo.desktop
  /usr/share/mime/packages/tarvelo.xml
  /usr/share/metainfo/org.example.tarvelo.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/tarvelo.svg
  /usr/share/icons/hicolor/48x48/apps/tarvelo.png
  /usr/share/man/man1/tarvelo.1.gz
  /usr/share/man/man1/tarvelo-sim.1.gz
  /usr/share/man/man1/tarvelo-watch.1.gz
  /usr/share/doc/tarvelo/copyright
  /usr/share/doc/tarvelo/changelog.gz
  /usr/share/tarvelo/tarvelo-mqtt.schema.json
  /usr/share/doc/tarvelo/README.md
  /usr/share/doc/tarvelo/manual.en.html
  /usr/share/doc/tarvelo/manual.ja.html
  /usr/share/doc/tarvelo/images/main-window.en.png
  /usr/share/doc/tarvelo/images/main-window.ja.png
)
for path in "${required[@]}"; do
  grep -qxF "$path" <<<"$listing" || { echo "check-package: $deb lacks $path" >&2; failed=1; }
done
if stray=$(grep -vE '^/(usr(/.*)?)?$' <<<"$listing"); then
  echo "check-package: files outside /usr:" >&2
  echo "$stray" >&2
  failed=1
fi
echo "check-package: $(grep -c "[^/]$" <<<"$listing") files listed"

if ! lintian --fail-on error,warning --tag-display-limit 0 "$deb"; then
  echo "check-package: lintian found errors or warnings" >&2
  failed=1
fi

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
if ! appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/org.example.tarvelo.metainfo.xml; then
  echo "check-package: the AppStream metainfo is not valid" >&2
  failed=1
fi
grep -q '^Exec=tarvelo %f$' "$unpacked"/usr/share/applications/tarvelo.desktop &&
  grep -q '^MimeType=application/x-tarvelo-data;$' "$unpacked"/usr/share/applications/tarvelo.desktop ||
  { echo "check-package: the menu entry does not open Tarvelo data files, or opens other files too" >&2; failed=1; }

[ "$failed" -eq 0 ] && echo "check-package: $(basename "$deb") passes"
exit "$failed"
