#!/usr/bin/env bash
# Installs what is missing, builds, and lists the examples.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
for hex in examples/*.hex; do
  echo "== $hex"
  build/bin/p18dis-list "$hex"
done
