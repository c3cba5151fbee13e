#!/usr/bin/env bash
# Builds in Release and prints, from one run, the speed figures of p18dis:
# the microbenchmarks, p18dis-list beside `wc -l` on the same 100 MB file,
# --source beside the listing, and the window beside a bare QPlainTextEdit.
#
#   scripts/bench.sh [RUNS]   RUNS whole-process runs each (default 7), median taken
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-7}"

scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DP18DIS_TESTS=OFF >/dev/null
cmake --build build-release >/dev/null
bin=build-release/bin
data=build-release/bench-data
mkdir -p "$data"
[[ -f $data/full.hex ]] || "$bin/p18dis-gen-hex" full "$data/full.hex"
[[ -f $data/stress.hex ]] || "$bin/p18dis-gen-hex" stress 100 "$data/stress.hex"
[[ -f $data/stress10.hex ]] || "$bin/p18dis-gen-hex" stress 10 "$data/stress10.hex"
[[ -f $data/lines.hex ]] || "$bin/p18dis-gen-hex" lines 1000000 "$data/lines.hex"
[[ -f $data/program.hex ]] || "$bin/p18dis-gen-hex" program 2048 "$data/program.hex"

echo "== Microbenchmarks"
"$bin/p18dis-listing-bench" --benchmark_min_time=1

# Wall time in seconds of one run of the command, its output thrown away.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo "scale=4; ($end - $start) / 1000000000" | bc
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Median wall time of RUNS runs of the command.
median_seconds() {
  local times=()
  for _ in $(seq "$runs"); do times+=("$(seconds "$@")"); done
  printf '%s\n' "${times[@]}" | median
}
peak_mb() { { /usr/bin/time -v "$@" >/dev/null; } 2>&1 | awk -F': ' '/Maximum resident/ { printf "%.1f", $2 / 1024 }'; }

stress="$data/stress.hex"
megabytes=$(echo "scale=1; $(stat -c %s "$stress") / 1048576" | bc)
list_times=() wc_times=()
cat "$stress" >/dev/null  # both read it from the page cache
for _ in $(seq "$runs"); do
  list_times+=("$(seconds "$bin/p18dis-list" "$stress")")
  wc_times+=("$(seconds wc -l "$stress")")
done
list=$(printf '%s\n' "${list_times[@]}" | median)
wc=$(printf '%s\n' "${wc_times[@]}" | median)

echo
echo "== p18dis-list on $stress ($megabytes MB), median of $runs runs"
echo "p18dis-list $list s   wc -l $wc s   ratio $(echo "scale=2; $list / $wc" | bc)"
echo "input $(echo "scale=0; $megabytes / $list" | bc) MB/s   peak resident" \
  "$(peak_mb "$bin/p18dis-list" "$data/stress10.hex") MB (10 MB file), $(peak_mb "$bin/p18dis-list" "$stress") MB (100 MB)"

full="$data/full.hex"
listing=$(median_seconds "$bin/p18dis-list" "$full")
source=$(median_seconds "$bin/p18dis-list" --source "$full")
echo
echo "== p18dis-list --source beside the listing, 128 KB image, median of $runs runs"
echo "listing $listing s   --source $source s   ratio $(echo "scale=2; $source / $listing" | bc)"
echo "--source peak resident: $(peak_mb "$bin/p18dis-list" --source "$full") MB (128 KB image)," \
  "$(peak_mb "$bin/p18dis-list" --source "$data/program.hex") MB (all 2 MB of program memory)"

echo
echo "== Window (offscreen): the same path as File, Open beside a bare QPlainTextEdit"
for image in full lines; do
  case $image in full) title="128 KB image" ;; lines) title="1,000,000 lines" ;; esac
  echo "$title:"
  "$bin/p18dis-window-bench" "$data/$image.hex" 2>/dev/null | tail -n 2 | sed 's/^/  /'
done
