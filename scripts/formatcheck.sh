#!/usr/bin/env bash
# Checks every C++ source and header of the tree against .clang-format:
#   bash scripts/formatcheck.sh          lists the files that differ, exits 1 if any
#   bash scripts/formatcheck.sh --fix    rewrites them in place
# Debian 12's clang-format 14 is the one the tree is kept to: another version
# may lay out the same file differently, so this names it and no other.
# The .def tables are left as their columns are written.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=clang-format-14
command -v "$formatter" > /dev/null || { echo "*** ERROR: $formatter is not installed (bash scripts/setup.sh installs it)"; exit 1; }

if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find app bench gui legacy model simulator tests tools vis \( -name '*.cpp' -o -name '*.h' \) | sort)
fi

if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 "$formatter" -i
  exit 0
fi

# One file a process, every core at once: each run names the file only when
# it differs.
mapfile -t differing < <(printf '%s\0' "${files[@]}" |
  xargs -0 -P "$(nproc)" -n 1 sh -c '"$0" --dry-run -Werror "$1" > /dev/null 2>&1 || echo "$1"' "$formatter" | sort)
if [ ${#differing[@]} -gt 0 ]; then
  echo "format: ${#differing[@]} of ${#files[@]} files differ from .clang-format (bash scripts/formatcheck.sh --fix rewrites them):"
  printf '  %s\n' "${differing[@]}"
  exit 1
fi
echo "format: OK (${#files[@]} files)"
