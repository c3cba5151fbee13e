#!/usr/bin/env bash
# Fails on a C++ file of the project that differs from the project's own
# .clang-format, as clang-format 14 (Debian 12's) writes it, and names it;
# `scripts/check-format.sh --fix` formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format-14 -i "${files[@]}"
  exit 0
fi
if ! report=$(clang-format-14 --dry-run --Werror "${files[@]}" 2>&1); then
  grep -oE '^[^ :]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u |
    sed 's/$/: not formatted as .clang-format asks (scripts\/check-format.sh --fix)/' >&2
  exit 1
fi
