#!/usr/bin/env bash
# Fails on an #include that runs up or sideways between the rooms of the
# house: a room includes its own headers and those of the floors below it,
# never one of its own floor or above (docs/architecture.md draws them).
set -euo pipefail
cd "$(dirname "$0")/.."

# The floors, lowest first; the rooms of a floor stand side by side.
floors=(
  "base"
  "decoder hex"
  "packs"
  "parts"
  "listing model tools"
  "analysis notes source"
  "forms"
  "cli app"
)
declare -A floor_of
for level in "${!floors[@]}"; do
  for room in ${floors[$level]}; do floor_of[$room]=$level; done
done

status=0
for room in "${!floor_of[@]}"; do
  while IFS=: read -r file line text; do
    included=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([a-z_]+)\/.*/\1/' <<<"$text")
    [[ $included == "$room" || -z ${floor_of[$included]+set} ]] && continue
    if ((floor_of[$included] >= floor_of[$room])); then
      echo "$file:$line: $room includes $included, on its own floor or above: $text" >&2
      status=1
    fi
  done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/' "$room"/*.h "$room"/*.cpp 2>/dev/null || true)
done
exit $status
