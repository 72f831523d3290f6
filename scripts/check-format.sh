#!/usr/bin/env bash
# Fails when clang-format (with the root .clang-format) would change a tracked .cpp or .h file, and
# names each such file; fails as well when clang-format or the file list cannot be had, so the check
# never passes without having run. Fix the files with `clang-format -i <file>`.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

if ! command -v clang-format > /dev/null; then
  echo "check-format: clang-format is missing (bash scripts/install-deps.sh installs it)" >&2
  exit 2
fi
if ! files=$(git ls-files -- '*.cpp' '*.h') || [ -z "$files" ]; then
  echo "check-format: no tracked .cpp or .h files to check (not a git checkout?)" >&2
  exit 2
fi

report=$(printf '%s\n' "$files" | tr '\n' '\0' | xargs -0 clang-format --dry-run --Werror 2>&1)
status=$?
[ $status -eq 0 ] && exit 0
offenders=$(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -z "$offenders" ]; then
  printf 'check-format: clang-format failed:\n%s\n' "$report" >&2
else
  echo "check-format: clang-format would change these files (clang-format -i <file>):" >&2
  printf '  %s\n' $offenders >&2
fi
exit 1
