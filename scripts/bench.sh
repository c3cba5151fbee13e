#!/usr/bin/env bash
# Builds in Release and prints, from one run, the speed figures of p18dis:
# the microbenchmarks, p18dis-list beside `wc -l` on the same 100 MB file,
# and the window beside a bare QPlainTextEdit.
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
[[ -f $data/lines.hex ]] || "$bin/p18dis-gen-hex" lines 1000000 "$data/lines.hex"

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
peak_kb=$( { /usr/bin/time -v "$bin/p18dis-list" "$stress" >/dev/null; } 2>&1 | awk -F': ' '/Maximum resident/ { print $2 }')

echo
echo "== p18dis-list on $stress ($megabytes MB), median of $runs runs"
echo "p18dis-list $list s   wc -l $wc s   ratio $(echo "scale=2; $list / $wc" | bc)"
echo "input $(echo "scale=0; $megabytes / $list" | bc) MB/s   peak resident $((peak_kb / 1024)) MB ($peak_kb kB)"

echo
echo "== Window (offscreen): the same path as File, Open beside a bare QPlainTextEdit"
for image in full lines; do
  case $image in full) title="128 KB image" ;; lines) title="1,000,000 lines" ;; esac
  echo "$title:"
  "$bin/p18dis-window-bench" "$data/$image.hex" 2>/dev/null | tail -n 2 | sed 's/^/  /'
done
